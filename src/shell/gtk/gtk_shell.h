/*
 * Declares the desktop shell that drives windows, tray, shortcuts, notifications, HTTP requests
 * and the hand-over between program instances through one object. Windows are addressed by label
 * and tray icons by id, so callers hold no native handles. The expected order is construction,
 * then start() once the page scripts are complete, then run_loop(), which lasts until exit(). The
 * window table and the window texts belong to the main thread, while the subscription table comes
 * with a mutex.
 */
#pragma once
// The GTK 3 + WebKitGTK 4.1 backend of the shell.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "shell/builder.h"
#include "shell/gtk/notifications.h"
#include "shell/gtk/page_calls.h"

// Repeating WebKit's own typedefs spares includers the WebKit headers; C++ accepts the same
// typedef twice, so a source file may include both.
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace kova::shell::gtk {

// Incomplete here on purpose: the unique_ptr members below only need the full types where the
// shell is constructed and destroyed.
class HttpSession;
class Tray;
class Shortcuts;
struct NativeWindow;

class GtkShell final : public Shell {
 public:
  GtkShell(const Manifest& manifest, const IpcRouter& router, const std::vector<std::string>& page_scripts,
           WindowEventHandler window_event, std::filesystem::path app_data);
  // Must be defined in a source file that sees the full types of NativeWindow, Tray, Shortcuts and
  // HttpSession, since unique_ptr cannot delete an incomplete type.
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  Status create_window(const WindowConfig& config) override;
  bool has_window(std::string_view label) override;
  Status show_window(std::string_view label) override;
  Status hide_window(std::string_view label) override;
  Status focus_window(std::string_view label) override;
  Status minimize_window(std::string_view label) override;
  bool can_minimize() override;
  Status maximize_window(std::string_view label) override;
  Status unmaximize_window(std::string_view label) override;
  Result<bool> is_maximized(std::string_view label) override;
  Result<bool> is_visible(std::string_view label) override;
  Result<bool> is_minimized(std::string_view label) override;
  Status start_dragging(std::string_view label) override;
  Status request_close(std::string_view label) override;
  Status request_minimize(std::string_view label) override;
  std::optional<Monitor> primary_monitor() override;
  std::vector<std::string> window_labels() override;
  Result<WindowPlacement> window_placement(std::string_view label) override;
  Status apply_placement(std::string_view label, const WindowPlacement& placement) override;

  Status emit(std::string_view event, std::string_view payload_json) override;

  Status create_tray(TrayConfig config) override;
  bool has_tray(std::string_view id) override;
  Status set_tray_tooltip(std::string_view id, std::string_view tooltip) override;
  Status set_tray_icon(std::string_view id, const Icon& icon) override;
  Status set_tray_menu_text(std::string_view id, std::string_view item_id, std::string_view text) override;
  bool is_tray_shown(std::string_view id) override;

  void set_window_texts(WindowTexts texts) override;

  Status register_shortcut(std::string_view accelerator, std::function<void(ShortcutState)> handler) override;
  Status unregister_shortcut(std::string_view accelerator) override;

  bool has_notification_service() override;
  Status show_notification(std::string_view title, std::string_view body) override;

  Status open_uri(std::string_view uri) override;
  bool show_message_box(std::string_view title, std::string_view text, MessageBoxKind kind) override;
  // Goes before listen_for_launches: the listening code in instance_socket.cpp unlinks the socket
  // path first, which would cut a running instance off from later launches. An error, false
  // (nobody there) and true are three different outcomes.
  Result<bool> hand_over_launch(const LaunchMessage& launch) override;
  Status listen_for_launches(std::function<void(const LaunchMessage&)> on_launch) override;
  // An exchange from http_session.cpp has sent nothing yet when it is returned; send() starts it.
  // read() may only follow a successful head, because the body stream is stored just before the
  // head is reported.
  Result<std::unique_ptr<HttpExchange>> open_http(const HttpRequest& request) override;

  void exit(int code) override;

  // Prepares the web context once the plug-ins have added their page scripts.
  void start();
  // Runs the event loop until exit(); returns the exit code.
  int run_loop(const std::function<void()>& on_started);

  void subscribe(std::string_view label, std::string_view event) override;
  void unsubscribe(std::string_view label, std::string_view event) override;
  bool is_subscribed(std::string_view label, std::string_view event) override;
  void on_subscribe(std::function<void(std::string_view, std::string_view)> observer) override;
  void send_channel(std::string_view label, std::uint64_t channel, std::uint64_t index,
                    std::string_view bytes) override;

 private:
  NativeWindow* find(std::string_view label);
  Status with_window(std::string_view label, const std::function<Status(NativeWindow&)>& action);
  void on_close_request(std::string label);
  void trust_local_service();
  void on_page_call(const std::string& label, PageCall call);

  // This and the next two are references, not copies, so the manifest, router and script list must
  // outlive the shell. Scripts appended to the list after construction are still seen through it.
  const Manifest& manifest_;
  const IpcRouter& router_;
  const std::vector<std::string>& page_scripts_;
  WindowEventHandler window_event_;
  std::filesystem::path app_data_;
  bool automation_ = false;
  WebKitWebContext* context_ = nullptr;
  // The transparent std::less<> allows lookup by string_view without building a string, and the
  // unique_ptr keeps each window's address stable while other entries come and go.
  std::map<std::string, std::unique_ptr<NativeWindow>, std::less<>> windows_;  // main thread only
  // enable_media hands a view's signal handler a plain pointer to such texts and reads them when a
  // question is shown, so new texts assigned in place reach the next question.
  WindowTexts window_texts_;  // main thread only; the views read it for as long as they live
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<Shortcuts> shortcuts_;
  // Exchanges share the session's inner state, so one that is still in flight keeps libsoup's
  // session alive even after this pointer is reset.
  std::unique_ptr<HttpSession> http_;
  NotificationService notification_service_;
  std::mutex subscriptions_mutex_;
  // A set holds an event once per label, so there is no count of repeated subscriptions.
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> subscriptions_;  // label -> events
  std::function<void(std::string_view, std::string_view)> subscription_observer_;
  int exit_code_ = 0;
  bool loop_running_ = false;

  // Callbacks can reach the private members, so check it too when changing one.
  friend struct Callbacks;
};

}  // namespace kova::shell::gtk
