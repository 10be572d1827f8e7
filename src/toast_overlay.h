#pragma once
// The toast overlay: a small frameless, transparent, always-on-top window near
// the bottom-right corner of the primary monitor that shows message toasts.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "shell/shell.h"

namespace kova {

struct ThemedToast {
  std::string id;
  std::string sender_name;
  std::optional<std::string> sender_avatar;
  std::string content;
  std::string chat_id;
};

// The "new-toast" payload: keys in a fixed order, values copied unchanged.
std::string toast_payload(const ThemedToast& toast);

// Logical (x, y) keeping 20 px from the right and bottom edges of the monitor's
// full area; each coordinate saturates at the 32-bit limits, NaN gives 0.
std::pair<int, int> overlay_position(const shell::Monitor& monitor);

shell::WindowConfig overlay_window_config(int x, int y);

class ToastOverlay {
 public:
  // Creates the window on the first toast; later toasts only show it. Until
  // the overlay page listens, toasts wait (the newest 50) and then reach it in
  // the order they came; nothing waits on a thread meanwhile.
  Status show(shell::Shell& shell, const ThemedToast& toast);
  Status hide(shell::Shell& shell);
  // The shell's subscription observer: the overlay page listening delivers the waiting toasts.
  void page_listens(shell::Shell& shell, std::string_view label, std::string_view event);

 private:
  static constexpr std::size_t kMaxWaiting = 50;

  Status create(shell::Shell& shell);
  Status deliver(shell::Shell& shell);

  std::mutex window_mutex_;  // creating and showing the window
  std::mutex queue_mutex_;   // never held while the shell works
  std::deque<std::string> waiting_;
  bool delivering_ = false;
};

}  // namespace kova
