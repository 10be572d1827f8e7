#pragma once
// The main window going out of sight, always with a way back. Closing it hides it while a tray
// shows the icon, and otherwise minimises it into the taskbar where a window manager carries out
// minimising. Where neither is there (a bare X server), it hides, and Ctrl+Shift+L is the way
// back: the first time in a run the window stays and its page is told to say so
// ("way-back-notice"); the person then hides it from there (the next close hides at once). A
// minimise that nothing would carry out is taken as a close.
#include <atomic>

#include "shell/shell.h"

namespace kova {

class Tray;

inline constexpr const char* kWayBackNoticeEvent = "way-back-notice";

class MainWindowAway {
 public:
  explicit MainWindowAway(Tray& tray) : tray_(tray) {}

  // Closing the main window (its close button, the host command minimize_to_tray).
  Status close(shell::Shell& shell);
  // Minimising the main window: true when it was taken over here, false to let the shell minimise.
  bool minimize(shell::Shell& shell);

 private:
  Status hide_after_telling(shell::Shell& shell);

  Tray& tray_;
  std::atomic<bool> told_{false};
};

}  // namespace kova
