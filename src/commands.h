#pragma once
// The host commands pages may call, each under the calling window's permission
// set ("command:<name>"). Besides the eight of the interface, open_chat lets a
// click on an overlay toast bring the main window forward on an application
// path the page built (its chat), open_chat_window pops a chat out into a
// small window of its own, quit_app ends the program by the quit path,
// set_tray_labels gives the tray its texts in the language the page shows, and
// set_window_labels does the same for the permission question and the
// right-click menu of every window.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/builder.h"

namespace kova {

class MainWindowAway;
class SessionFile;
class Tray;
class ToastOverlay;

struct HostServices {
  SessionFile& session;
  Tray& tray;
  ToastOverlay& overlay;
  MainWindowAway& away;
};

// Each command decodes all its arguments before it does anything.
std::vector<std::pair<std::string, shell::HostCommand>> host_commands(HostServices& services);

// Pop-out chat windows ("chat-<id>") close for good; every other window only hides.
bool is_chat_window(std::string_view label);

// The window-event handler. A close request of the main window puts it out of
// sight with a way back (main_window_away.h), as does a minimise that nothing
// would carry out; the overlay hides; a pop-out chat window closes. Ctrl+Q in
// the main window quits. Returns true when the event is handled (the close or
// minimise is cancelled).
bool on_window_event(shell::Shell& shell, MainWindowAway& away, std::string_view label, shell::WindowEvent event);

// Logical (x, y) of a pop-out chat window: its right edge 20 px in from the
// main window's right edge, 100 px below the main window's top, and kept on
// the monitor when one is known. The placement is in physical pixels.
std::pair<int, int> chat_window_position(const shell::WindowPlacement& main, const std::optional<shell::Monitor>& monitor);

}  // namespace kova
