#pragma once
// The toast overlay: a small frameless, transparent, always-on-top window near
// the bottom-right corner of the primary monitor that shows message toasts.
#include <chrono>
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
  // How long a toast waits for the overlay page to subscribe. Toasts are
  // handled one at a time, so later ones queue behind the first and all reach
  // the page in order once it listens; a slow machine can take seconds to load it.
  explicit ToastOverlay(std::chrono::milliseconds page_wait = std::chrono::seconds(30)) : page_wait_(page_wait) {}

  // Creates the window on the first toast; later toasts only show it. Toasts
  // are handled one at a time, so two early toasts both reach the page.
  Status show(shell::Shell& shell, const ThemedToast& toast);
  Status hide(shell::Shell& shell);

 private:
  Status create(shell::Shell& shell);
  void wait_for_page(shell::Shell& shell);

  std::chrono::milliseconds page_wait_;
  std::mutex mutex_;
};

}  // namespace kova
