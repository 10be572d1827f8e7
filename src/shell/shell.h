#pragma once
// The window shell the host's own code is written against. The GTK + WebKitGTK
// backend lives in gtk/; unit tests use an in-memory fake. Windows are named by
// label. Every operation may be called from any thread: backends carry it to
// the main thread and hand the result back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/http_exchange.h"
#include "shell/plugins/single_instance.h"
#include "shell/plugins/window_state.h"
#include "shell/result.h"
#include "shell/window_texts.h"

namespace kova::shell {

struct WindowConfig {
  std::string label;
  std::string page;  // path in the asset table, e.g. "index.html"
  std::string title;
  double width = 800;  // logical pixels
  double height = 600;
  double min_width = 0;
  double min_height = 0;
  std::optional<int> x;  // logical pixels; absent means centred
  std::optional<int> y;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool focused = true;
  bool visible = true;
  bool skip_taskbar = false;
  // When the program allows automation, WebDriver sessions can drive its page.
  bool automatable = false;
};

struct Monitor {
  int width = 0;  // physical pixels
  int height = 0;
  double scale = 1.0;
};

struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

struct TrayMenuItem {
  std::string id;  // empty: a separator
  std::string text;
};

enum class MouseButton { left, right, middle };
enum class ButtonState { up, down };

struct TrayEvent {
  enum class Kind { click, double_click, enter, move, leave } kind = Kind::click;
  MouseButton button = MouseButton::left;
  ButtonState state = ButtonState::up;
};

struct TrayConfig {
  std::string id;
  Icon icon;
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  bool menu_on_left_click = false;
  std::function<void(std::string_view item_id)> on_menu_item;
  std::function<void(const TrayEvent&)> on_icon_event;
};

enum class ShortcutState { pressed, released };

enum class MessageBoxKind { message, question };

class Shell {
 public:
  virtual ~Shell() = default;

  // Windows.
  virtual Status create_window(const WindowConfig& config) = 0;
  virtual bool has_window(std::string_view label) = 0;
  virtual Status show_window(std::string_view label) = 0;
  virtual Status hide_window(std::string_view label) = 0;
  virtual Status focus_window(std::string_view label) = 0;
  // Minimised into a taskbar or dock where something (a window manager) carries out minimising;
  // hidden where nothing does (a bare X server), as it would otherwise stay on screen.
  virtual Status minimize_window(std::string_view label) = 0;
  // Whether minimising puts windows into a taskbar or dock rather than hiding them.
  virtual bool can_minimize() = 0;
  // Where nothing carries out maximising, the backend sizes the window to the monitor's work area
  // itself and restores it.
  virtual Status maximize_window(std::string_view label) = 0;
  virtual Status unmaximize_window(std::string_view label) = 0;
  virtual Result<bool> is_maximized(std::string_view label) = 0;
  virtual Result<bool> is_visible(std::string_view label) = 0;
  // Whether the window is minimised (shown, but not on screen).
  virtual Result<bool> is_minimized(std::string_view label) = 0;
  // Moves the window with the pointer while its primary button stays held; does nothing once the
  // button is up (a click), so a move never outlasts the press that asked for it.
  virtual Status start_dragging(std::string_view label) = 0;
  // Delivers a close request to the window-event handler, which may cancel it.
  virtual Status request_close(std::string_view label) = 0;
  // Delivers a minimise request to the window-event handler, which may take it over; else the
  // window is minimised.
  virtual Status request_minimize(std::string_view label) = 0;
  virtual std::optional<Monitor> primary_monitor() = 0;
  virtual std::vector<std::string> window_labels() = 0;
  virtual Result<WindowPlacement> window_placement(std::string_view label) = 0;
  virtual Status apply_placement(std::string_view label, const WindowPlacement& placement) = 0;

  // Broadcasts an event (payload: JSON text) to every page that subscribed to it.
  virtual Status emit(std::string_view event, std::string_view payload_json) = 0;
  virtual void subscribe(std::string_view label, std::string_view event) = 0;
  virtual void unsubscribe(std::string_view label, std::string_view event) = 0;
  virtual bool is_subscribed(std::string_view label, std::string_view event) = 0;
  // Called after each subscription, on the thread that made it; set once at start-up.
  virtual void on_subscribe(std::function<void(std::string_view label, std::string_view event)> observer) = 0;
  // Sends one numbered message of a page channel (see the page's Channel).
  virtual void send_channel(std::string_view label, std::uint64_t channel, std::uint64_t index,
                            std::string_view bytes) = 0;

  // Tray icon.
  virtual Status create_tray(TrayConfig config) = 0;
  virtual bool has_tray(std::string_view id) = 0;
  virtual Status set_tray_tooltip(std::string_view id, std::string_view tooltip) = 0;
  virtual Status set_tray_icon(std::string_view id, const Icon& icon) = 0;
  virtual Status set_tray_menu_text(std::string_view id, std::string_view item_id, std::string_view text) = 0;
  // Whether a tray host shows the icon now: a StatusNotifierItem watcher owns
  // its bus name, or an XEmbed tray has embedded the status icon.
  virtual bool is_tray_shown(std::string_view id) = 0;

  // The words of the program's own parts of its windows (the question before a
  // call uses a device, the right-click menu), for every window, open or to come.
  virtual void set_window_texts(WindowTexts texts) = 0;

  // Global shortcuts ("Ctrl+Shift+L").
  virtual Status register_shortcut(std::string_view accelerator, std::function<void(ShortcutState)> handler) = 0;
  virtual Status unregister_shortcut(std::string_view accelerator) = 0;

  // Whether operating-system notifications can be shown: a notification
  // service owns its bus name or would be started for the call. Asked once;
  // a failed show makes the next call ask again. May block its caller for
  // a moment: call it off the main thread.
  virtual bool has_notification_service() = 0;
  virtual Status show_notification(std::string_view title, std::string_view body) = 0;

  // Opens a link in the desktop's default program for its scheme.
  virtual Status open_uri(std::string_view uri) = 0;
  // A modal box with an "OK" button (a message) or "Yes" and "No" (a question); returns once the
  // person answered: true for "OK" or "Yes".
  virtual bool show_message_box(std::string_view title, std::string_view text, MessageBoxKind kind) = 0;

  // Single instance. Hands this launch to the instance already running for this user: true when
  // one took it; an error when the meeting place of the instances is not private to the user.
  virtual Result<bool> hand_over_launch(const LaunchMessage& launch) = 0;
  // Takes the launches that follow for as long as the process runs; on_launch gets each on the
  // main thread. Foreign and malformed messages are dropped.
  virtual Status listen_for_launches(std::function<void(const LaunchMessage&)> on_launch) = 0;

  // A request on the desktop's network stack; an error when it cannot send `method` to `url`.
  virtual Result<std::unique_ptr<HttpExchange>> open_http(const HttpRequest& request) = 0;

  // Ends the event loop; the process exits with the code after saving state.
  virtual void exit(int code) = 0;
};

// Shows a window, then gives it the input focus; failures of either step are
// ignored and the second step runs even when the first failed.
inline void show_and_focus(Shell& shell, std::string_view label) {
  (void)shell.show_window(label);
  (void)shell.focus_window(label);
}

}  // namespace kova::shell
