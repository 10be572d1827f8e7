/*
 * Puts the application's windows on screen with GTK and WebKitGTK and connects their pages to the
 * router. start() builds the web context that create_window gives to its views, and run_loop then
 * drives the signals and posted work. A page call goes from script_message through on_page_call to
 * the router, and its answer comes back as a script run in the page; events and channel data take
 * the same last step. Window records live in windows_ and are looked up on the main thread, which
 * other threads reach through run_on_main or post_to_main. Subscriptions have their own mutex
 * instead.
 */
#include "shell/gtk/gtk_shell.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/csp.h"
#include "shell/gtk/asset_scheme.h"
#include "shell/gtk/context_menu.h"
#include "shell/gtk/default_handler.h"
#include "shell/gtk/http_session.h"
#include "shell/gtk/instance_socket.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/media_permissions.h"
#include "shell/gtk/message_box.h"
#include "shell/gtk/native_window.h"
#include "shell/gtk/notifications.h"
#include "shell/gtk/page_calls.h"
#include "shell/gtk/page_scripts.h"
#include "shell/gtk/shortcuts.h"
#include "shell/gtk/tray.h"
#include "shell/gtk/window_manager.h"
#include "shell/log.h"

namespace kova::shell::gtk {

namespace {

Error no_window(std::string_view label) { return fail("window not found: " + std::string(label)); }

// A display need not name a primary monitor, so the first one listed stands in. The result is null
// without a display or monitors, and it is borrowed from the display, so callers must not unref
// it.
GdkMonitor* primary_gdk_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

// A set restore_frame means maximize() filled the work area itself, which GTK knows nothing about;
// otherwise GTK's own state decides.
bool is_maximized(NativeWindow& w) { return w.restore_frame || gtk_window_is_maximized(GTK_WINDOW(w.window)); }

// The monitor's area less panels and docks, as the window manager would maximise into it.
void maximize(NativeWindow& w) {
  GtkWindow* window = GTK_WINDOW(w.window);
  // Where the window manager has no maximised state, the window is resized by hand and its old
  // frame kept for unmaximize. A second call in that state returns early, or the maximised frame
  // would overwrite the one to go back to.
  if (window_manager_supports("_NET_WM_STATE_MAXIMIZED_VERT")) return gtk_window_maximize(window);
  if (w.restore_frame) return;
  GdkRectangle frame{};
  gtk_window_get_position(window, &frame.x, &frame.y);
  gtk_window_get_size(window, &frame.width, &frame.height);
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(w.window),
                                                          gtk_widget_get_window(w.window));
  if (monitor == nullptr) monitor = primary_gdk_monitor();
  if (monitor == nullptr) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  // Set before the move and resize so that is_maximized already holds when their configure events
  // arrive; configure_event would otherwise record the work area's corner as the window's previous
  // position.
  w.restore_frame = frame;
  gtk_window_move(window, area.x, area.y);
  gtk_window_resize(window, area.width, area.height);
}

void unmaximize(NativeWindow& w) {
  GtkWindow* window = GTK_WINDOW(w.window);
  if (!w.restore_frame) return gtk_window_unmaximize(window);
  // The exchange empties restore_frame before the window moves, so configure_event counts it as
  // unmaximised again and goes back to recording its position.
  const GdkRectangle frame = *std::exchange(w.restore_frame, std::nullopt);
  gtk_window_move(window, frame.x, frame.y);
  gtk_window_resize(window, frame.width, frame.height);
}

bool primary_button_held(GtkWidget* window, GdkDevice* pointer) {
  GdkModifierType state{};
  gdk_device_get_state(pointer, gtk_widget_get_window(window), nullptr, &state);
  return (state & GDK_BUTTON1_MASK) != 0;
}

// Without a compositing manager the clear parts of a transparent window show black;
// asked per window, as a compositor can start or stop while the program runs.
bool screen_is_composited() { return gdk_screen_is_composited(gdk_screen_get_default()); }

// Must run before the window is realized, because GTK takes the visual into account when it
// creates the native window. Both layers have to be cleared: app_paintable keeps GTK from painting
// the theme's background, and the view would otherwise paint its own.
void make_transparent(GtkWidget* window, WebKitWebView* view) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window, visual);
  gtk_widget_set_app_paintable(window, TRUE);
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
}

// The web process's memory-pressure handler keeps the engine's defaults (a limit of the machine's
// memory, at most 3 GB) unless KOVA_BENCH_WEB_MEMORY_LIMIT gives one in megabytes: the levers
// benchmark (bench/host/levers.mjs) measures tighter limits with it. Not a user setting.
WebKitMemoryPressureSettings* bench_memory_pressure_settings() {
  const char* text = std::getenv("KOVA_BENCH_WEB_MEMORY_LIMIT");
  if (text == nullptr || *text == '\0') return nullptr;
  char* end = nullptr;
  const unsigned long megabytes = std::strtoul(text, &end, 10);
  // The whole text must be a number from 1 to 1048576: "1500" passes, "1500MB" stops at the M, and
  // "0" is refused. "-1" wraps round to a huge value and fails the upper bound, which also keeps
  // the cast to guint from losing bits.
  if (*end != '\0' || megabytes == 0 || megabytes > 1024UL * 1024UL) {
    log::warn("KOVA_BENCH_WEB_MEMORY_LIMIT is not a number of megabytes; the engine's limit stays");
    return nullptr;
  }
  // Ownership goes to the caller, which frees the settings once the web context has been built
  // with them.
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, static_cast<guint>(megabytes));
  return settings;
}

// The text of a posted value, read while the engine's script context of the message is current;
// nothing for any value but a string.
std::optional<std::string> posted_text(JSCValue* value) {
  if (value == nullptr || !JSC_IS_VALUE(value) || !jsc_value_is_string(value)) return std::nullopt;
  char* text = jsc_value_to_string(value);
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  g_free(text);
  return copy;
}

// Fire and forget: with no callback given, neither the script's result nor an exception it throws
// is reported back. Callers hold a record from find(), so this belongs on the main thread.
void run_in_page(NativeWindow& w, const std::string& script) {
  webkit_web_view_evaluate_javascript(w.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// A window on its way out hears nothing more from its view: a message or signal the engine still
// delivers after the window's record is gone would otherwise reach freed memory.
void disconnect(NativeWindow& w) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(w.view);
  webkit_user_content_manager_unregister_script_message_handler(content, "kova");
  // Handlers are matched by their data pointer, so this works because create_window connects them
  // with the record itself as data. The script-dialog handler is connected with null data and
  // stays; it reads no record.
  g_signal_handlers_disconnect_by_data(content, &w);
  g_signal_handlers_disconnect_by_data(w.view, &w);
  g_signal_handlers_disconnect_by_data(w.window, &w);
}

}  // namespace

// GObject signal trampolines.
struct Callbacks {
  static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto* w = static_cast<NativeWindow*>(data);
    // Unless the handler cancels, this destroys the window and frees its record, so w must not be
    // read after the call.
    w->shell->on_close_request(w->label);
    return TRUE;  // the handler decided; GTK never destroys the window itself
  }

  // Runs before the window hands the key to the page, so a page cannot swallow it.
  static gboolean key_press_event(GtkWidget*, GdkEventKey* event, gpointer data) {
    const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    const guint key = gdk_keyval_to_lower(event->keyval);
    // Only plain Ctrl+Q counts: Ctrl+Shift+Q has another modifier and goes on to the page.
    // Lower-casing the key makes it match with Caps Lock on as well. Without a handler, or when
    // the handler returns false, the page gets the key too.
    if (key != GDK_KEY_q || modifiers != GDK_CONTROL_MASK) return FALSE;
    auto* w = static_cast<NativeWindow*>(data);
    GtkShell* shell = w->shell;
    return shell->window_event_ && shell->window_event_(*shell, std::string(w->label), WindowEvent::quit_requested);
  }

  // Remembers where the primary button went down, in root coordinates. start_dragging begins its
  // move there, since the pointer has already travelled by the time the page asks.
  static gboolean button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    if (event->button == GDK_BUTTON_PRIMARY) {
      static_cast<NativeWindow*>(data)->press = GdkPoint{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
    }
    return FALSE;  // the page gets the press as ever
  }

  static gboolean configure_event(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
    auto* w = static_cast<NativeWindow*>(data);
    // Positions are recorded only while the window is not maximised, so prev_x and prev_y keep the
    // place it should return to. window_placement reports them and apply_placement uses them.
    if (!is_maximized(*w)) gtk_window_get_position(GTK_WINDOW(widget), &w->prev_x, &w->prev_y);
    return FALSE;
  }

  // A call the page could not have made through __KOVA__.invoke is refused at once through the
  // message's own reply, as an error text. Every other call is answered later through the page's
  // settle script; its message is left to the engine, which answers it with undefined itself.
  static gboolean script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                 gpointer data) {
    auto* w = static_cast<NativeWindow*>(data);
    auto call = read_page_call(posted_text(value));
    if (!call) {
      webkit_script_message_reply_return_error_message(reply, call.error().c_str());
      return TRUE;
    }
    w->shell->on_page_call(w->label, std::move(*call));
    return TRUE;
  }

  // Shows the page's alert and confirm as GTK boxes over its window; returning FALSE leaves prompt
  // and leave-page dialogs to WebKit's own handling. The page's text goes in through "%s", so a
  // percent sign in it is not read as a format directive.
  static gboolean script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
    const auto type = webkit_script_dialog_get_dialog_type(dialog);
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWidget* box = gtk_message_dialog_new(
        GTK_WINDOW(toplevel), GTK_DIALOG_MODAL, type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
        type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_BUTTONS_OK : GTK_BUTTONS_YES_NO, "%s",
        webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(box), gtk_window_get_title(GTK_WINDOW(toplevel)));
    // Runs a nested main loop until the box is answered, so other signals and posted work can run
    // meanwhile. Closing the box without a button gives a response other than YES, which a confirm
    // reports to the page as false.
    const int answer = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) webkit_script_dialog_confirm_set_confirmed(dialog, answer == GTK_RESPONSE_YES);
    return TRUE;
  }

  static void web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* w = static_cast<NativeWindow*>(data);
    const PageEnd end = reason == WEBKIT_WEB_PROCESS_CRASHED              ? PageEnd::crashed
                        : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? PageEnd::memory_limit
                                                                             : PageEnd::ended_by_program;
    // A process the program ended itself is no failure, so it is neither logged nor loaded again.
    if (end == PageEnd::ended_by_program) return;
    const std::string what = "The page of the window \"" + w->label + "\" ended (" +
                             (end == PageEnd::crashed ? "its process crashed" : "over the engine's memory limit") + ")";
    // The recovery record decides from the time of this end whether another reload is allowed.
    // This breaks the loop of a page that fails as soon as it loads: a refusal leaves the view
    // blank instead of reloading it forever.
    if (!w->recovery.reload_after(end, PageRecovery::Clock::now())) {
      log::error(what + " within " + std::to_string(PageRecovery::kLoopWindow.count()) +
                 " s of being loaded again; it is left blank");
      return;
    }
    log::warn(what + "; loading it again");
    webkit_web_view_reload(view);
  }

  // A page that closes itself takes the same path as the title bar's close button, so the handler
  // can cancel that too. The record may be gone once the call returns.
  static void view_close(WebKitWebView*, gpointer data) {
    auto* w = static_cast<NativeWindow*>(data);
    w->shell->on_close_request(w->label);
  }

  // WebDriver sessions drive the main window's view.
  static WebKitWebView* automation_view(WebKitAutomationSession*, gpointer data) {
    auto* shell = static_cast<GtkShell*>(data);
    NativeWindow* main = shell->find("main");
    return main != nullptr ? main->view : nullptr;
  }

  // Names the program to the driver and answers its request for a view with the existing main
  // window, rather than opening a new one. That view has to be created as automatable, which
  // create_window decides from the config.
  static void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* shell = static_cast<GtkShell*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, shell->manifest_.product_name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), shell);
  }
};

// The mere presence of KOVA_AUTOMATION turns automation on, even with an empty value. No web
// context exists yet; start() creates it.
GtkShell::GtkShell(const Manifest& manifest, const IpcRouter& router, const std::vector<std::string>& page_scripts,
                   WindowEventHandler window_event, std::filesystem::path app_data)
    : manifest_(manifest),
      router_(router),
      page_scripts_(page_scripts),
      window_event_(std::move(window_event)),
      app_data_(std::move(app_data)),
      automation_(std::getenv("KOVA_AUTOMATION") != nullptr),
      tray_(std::make_unique<Tray>()),
      shortcuts_(std::make_unique<Shortcuts>()),
      http_(std::make_unique<HttpSession>(manifest.extra_ca_file)) {}

// Handlers go first, since destroying a widget can still emit signals that would reach them. The
// records stay in the map until the members are destroyed after this body, and the shell's context
// reference is dropped once the windows are gone.
GtkShell::~GtkShell() {
  for (auto& [label, window] : windows_) {
    disconnect(*window);
    gtk_widget_destroy(window->window);
  }
  if (context_ != nullptr) g_object_unref(context_);
}

// Has to run before the first create_window, which passes context_ to the view. Storage
// directories and memory settings are fixed here because they are given to the context at
// construction.
void GtkShell::start() {
  const std::string data = (app_data_ / "webview").string();
  const std::string cache = (app_data_ / "webview-cache").string();
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitMemoryPressureSettings* memory_pressure = bench_memory_pressure_settings();
  context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                                             "memory-pressure-settings", memory_pressure, nullptr));
  g_object_unref(data_manager);
  if (memory_pressure != nullptr) webkit_memory_pressure_settings_free(memory_pressure);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  std::vector<std::string> hashes;
  for (const auto& script : page_scripts_) hashes.push_back(script_hash_source(script));
  // A hash matches only the exact text of a script, and the core script is built from the label
  // and the compositing state. Compositing can change between two windows, so both states are
  // hashed for both labels: with three page scripts the list holds 3 + 4 = 7 entries.
  for (const bool composited : {true, false}) {
    hashes.push_back(script_hash_source(core_script("main", composited, manifest_.page_settings)));
    hashes.push_back(script_hash_source(core_script("toast-overlay", composited, manifest_.page_settings)));
  }
  register_asset_scheme(context_, manifest_, std::move(hashes));

  trust_local_service();
  if (automation_) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(Callbacks::automation_started), this);
  }
}

// Lets the web context accept one extra certificate, and only for the hosts the manifest lists. A
// missing file is an ordinary case and passes silently; a file that exists but cannot be read is
// logged, and startup goes on without the exception.
void GtkShell::trust_local_service() {
  const auto& file = manifest_.extra_server_certificate;
  if (!file || !std::filesystem::exists(*file)) return;
  GError* error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(file->c_str(), &error);
  if (certificate == nullptr) {
    log::warn("cannot read the local service's certificate: " + std::string(error->message));
    g_error_free(error);
    return;
  }
  for (const auto& host : manifest_.extra_certificate_hosts) {
    webkit_web_context_allow_tls_certificate_for_host(context_, certificate, host.c_str());
  }
  g_object_unref(certificate);
}

// For the main thread only. The pointer stays valid while other windows come and go, because the
// map owns each record through a unique_ptr, but it dies when on_close_request erases that window.
NativeWindow* GtkShell::find(std::string_view label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Looks the window up and acts on it in a single main-thread step, so it cannot be closed in
// between. The action is captured by reference, which holds because run_on_main returns its result
// and so has finished with it.
Status GtkShell::with_window(std::string_view label, const std::function<Status(NativeWindow&)>& action) {
  return run_on_main([&]() -> Status {
    NativeWindow* w = find(label);
    if (w == nullptr) return no_window(label);
    return action(*w);
  });
}

Status GtkShell::create_window(const WindowConfig& config) {
  return run_on_main([&]() -> Status {
    if (find(config.label) != nullptr) return fail("a window labelled \"" + config.label + "\" already exists");
    auto w = std::make_unique<NativeWindow>();
    w->shell = this;
    w->label = config.label;

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The core script is added first and the page scripts follow in their own order; they are
    // injected in that order at document start, before the page's own scripts. Only the top frame
    // gets them, so embedded frames do not.
    for (const std::string& script :
         [&] { auto all = std::vector<std::string>{core_script(config.label, screen_is_composited(), manifest_.page_settings)}; all.insert(all.end(), page_scripts_.begin(), page_scripts_.end()); return all; }()) {
      WebKitUserScript* user_script =
          webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
      webkit_user_content_manager_add_script(content, user_script);
      webkit_user_script_unref(user_script);
    }
    // Connected before the handler name is registered, so no message can arrive without a
    // listener. The detail after the colons must equal the registered name, and disconnect()
    // unregisters the same one.
    g_signal_connect(content, "script-message-with-reply-received::kova", G_CALLBACK(Callbacks::script_message), w.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "kova", nullptr);

    // The context, content manager and automation flag can only be set while the view is being
    // constructed, hence g_object_new with properties instead of setters afterwards.
    w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content,
                                           "is-controlled-by-automation", automation_ && config.automatable, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(w->view);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, log::enabled(log::Level::debug, "kova_desktop_lib::webview"));
    webkit_settings_set_enable_write_console_messages_to_stdout(settings,
                                                                 log::enabled(log::Level::debug, "kova_desktop_lib::console"));
    // The address of window_texts_ is handed over, not a copy of the texts, so texts set later
    // through set_window_texts reach windows that are already open.
    if (shows_calls(config.label)) enable_media(w->view, &window_texts_);
    trim_context_menu(w->view, &window_texts_);
    g_signal_connect(w->view, "script-dialog", G_CALLBACK(Callbacks::script_dialog), nullptr);
    g_signal_connect(w->view, "close", G_CALLBACK(Callbacks::view_close), w.get());
    g_signal_connect(w->view, "web-process-terminated", G_CALLBACK(Callbacks::web_process_terminated), w.get());
    g_signal_connect(w->view, "button-press-event", G_CALLBACK(Callbacks::button_press), w.get());

    w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(w->window);
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, static_cast<int>(config.width), static_cast<int>(config.height));
    if (config.min_width > 0 || config.min_height > 0) {
      GdkGeometry hints{};
      hints.min_width = static_cast<int>(config.min_width);
      hints.min_height = static_cast<int>(config.min_height);
      gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
    gtk_window_set_accept_focus(window, config.focused);
    gtk_window_set_focus_on_map(window, config.focused);
    if (!manifest_.icon.rgba.empty()) {
      GBytes* bytes = g_bytes_new(manifest_.icon.rgba.data(), manifest_.icon.rgba.size());
      // Eight bits for each of four channels, with rows packed tightly: a 32-pixel-wide icon has a
      // row stride of 32 * 4 = 128 bytes. The window holds its own reference to the pixbuf, so the
      // local ones are released below.
      GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, manifest_.icon.width,
                                                    manifest_.icon.height, manifest_.icon.width * 4);
      gtk_window_set_icon(window, pixbuf);
      g_object_unref(pixbuf);
      g_bytes_unref(bytes);
    }
    // Both coordinates are needed; with only one given the window is centred.
    if (config.x && config.y) {
      gtk_window_move(window, *config.x, *config.y);
    } else {
      gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    }
    if (config.transparent) make_transparent(w->window, w->view);
    gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
    gtk_widget_show(GTK_WIDGET(w->view));
    g_signal_connect(w->window, "delete-event", G_CALLBACK(Callbacks::delete_event), w.get());
    g_signal_connect(w->window, "configure-event", G_CALLBACK(Callbacks::configure_event), w.get());
    g_signal_connect(w->window, "key-press-event", G_CALLBACK(Callbacks::key_press_event), w.get());
    // Creates the native window even if the window stays hidden for now. Before this
    // gtk_widget_get_window returns null, and maximize and start_dragging pass its result on. The
    // visual and the event handlers have to be in place by then.
    gtk_widget_realize(w->window);

    const std::string uri = std::string(kAssetOrigin) + "/" + config.page;
    webkit_web_view_load_uri(w->view, uri.c_str());
    // w is empty after the move into the map, so this reference is what the final show uses. The
    // record is entered before the window appears, so anything that showing it sets off can find
    // it by label.
    NativeWindow& created = *w;
    windows_.emplace(config.label, std::move(w));
    if (config.visible) gtk_widget_show(created.window);
    return {};
  });
}

bool GtkShell::has_window(std::string_view label) {
  return run_on_main([&] { return find(label) != nullptr; });
}

Status GtkShell::show_window(std::string_view label) {
  return with_window(label, [](NativeWindow& w) -> Status {
    // Undoes both forms of minimize_window: show brings back a window that was hidden, deiconify
    // one that was iconified.
    gtk_widget_show(w.window);
    gtk_window_deiconify(GTK_WINDOW(w.window));
    return {};
  });
}

Status GtkShell::hide_window(std::string_view label) {
  return with_window(label, [](NativeWindow& w) -> Status {
    gtk_widget_hide(w.window);
    return {};
  });
}

Status GtkShell::focus_window(std::string_view label) {
  return with_window(label, [](NativeWindow& w) -> Status {
    gtk_window_present(GTK_WINDOW(w.window));
    gtk_widget_grab_focus(GTK_WIDGET(w.view));
    return {};
  });
}

Status GtkShell::minimize_window(std::string_view label) {
  return with_window(label, [](NativeWindow& w) -> Status {
    // Without support for the hidden state there may be no way to bring an iconified window back,
    // so it is hidden instead. Such a window then reports false from both is_minimized and
    // is_visible.
    if (window_manager_supports("_NET_WM_STATE_HIDDEN")) {
      gtk_window_iconify(GTK_WINDOW(w.window));
    } else {
      gtk_widget_hide(w.window);
    }
    return {};
  });
}

bool GtkShell::can_minimize() {
  return run_on_main([] { return window_manager_supports("_NET_WM_STATE_HIDDEN"); });
}

Status GtkShell::maximize_window(std::string_view label) {
  return with_window(label, [](NativeWindow& w) -> Status {
    maximize(w);
    return {};
  });
}

Status GtkShell::unmaximize_window(std::string_view label) {
  return with_window(label, [](NativeWindow& w) -> Status {
    unmaximize(w);
    return {};
  });
}

Result<bool> GtkShell::is_maximized(std::string_view label) {
  return run_on_main([&]() -> Result<bool> {
    NativeWindow* w = find(label);
    if (w == nullptr) return no_window(label);
    // The namespace is spelled out because the member function of the same name hides the free one
    // here.
    return gtk::is_maximized(*w);
  });
}

Result<bool> GtkShell::is_minimized(std::string_view label) {
  return run_on_main([&]() -> Result<bool> {
    NativeWindow* w = find(label);
    if (w == nullptr) return no_window(label);
    GdkWindow* gdk = gtk_widget_get_window(w->window);
    return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
  });
}

Result<bool> GtkShell::is_visible(std::string_view label) {
  return run_on_main([&]() -> Result<bool> {
    NativeWindow* w = find(label);
    if (w == nullptr) return no_window(label);
    return static_cast<bool>(gtk_widget_get_visible(w->window));
  });
}

Status GtkShell::start_dragging(std::string_view label) {
  return with_window(label, [](NativeWindow& w) -> Status {
    GdkDisplay* display = gtk_widget_get_display(w.window);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return fail("no pointer device to drag with");
    // The page asks once the pointer has moved with the button held; by the time the request
    // arrives the button may be up again, and a move begun then would follow the pointer until
    // the next click where no window manager ends it.
    if (!primary_button_held(w.window, pointer)) return {};
    // Starting from the recorded press keeps the grabbed spot under the pointer: pressed at
    // 100,100 and now at 108,100, the window catches up those 8 units. The current position serves
    // only if no press was recorded.
    GdkPoint from{};
    if (w.press) {
      from = *w.press;
    } else {
      gdk_device_get_position(pointer, nullptr, &from.x, &from.y);
    }
    gtk_window_begin_move_drag(GTK_WINDOW(w.window), GDK_BUTTON_PRIMARY, from.x, from.y, GDK_CURRENT_TIME);
    return {};
  });
}

Status GtkShell::request_close(std::string_view label) {
  return run_on_main([&]() -> Status {
    if (find(label) == nullptr) return no_window(label);
    on_close_request(std::string(label));
    return {};
  });
}

Status GtkShell::request_minimize(std::string_view label) {
  return run_on_main([&]() -> Status {
    if (find(label) == nullptr) return no_window(label);
    // A handler that returns true has dealt with the request itself, for example by hiding the
    // window. Otherwise, or with no handler, the window is minimised. That nested call relies on
    // run_on_main also working from the main thread.
    const bool taken = window_event_ && window_event_(*this, std::string(label), WindowEvent::minimize_requested);
    return taken ? Status{} : minimize_window(label);
  });
}

// Takes the label by value: the window's record, which the signal handlers pass it from, goes here.
void GtkShell::on_close_request(std::string label) {
  const bool cancelled = window_event_ && window_event_(*this, label, WindowEvent::close_requested);
  if (cancelled) return;
  // Looked up after the handler has run, since the handler may itself have closed the window; then
  // nothing is left to do.
  const auto it = windows_.find(label);
  if (it == windows_.end()) return;
  // Order matters: silence the signals, destroy the widget, and only then free the record that the
  // handlers point to.
  disconnect(*it->second);
  gtk_widget_destroy(it->second->window);
  windows_.erase(it);
  // a window made again under this label starts with a page that has not subscribed yet
  std::lock_guard lock(subscriptions_mutex_);
  subscriptions_.erase(label);
}

std::optional<Monitor> GtkShell::primary_monitor() {
  return run_on_main([]() -> std::optional<Monitor> {
    GdkMonitor* monitor = primary_gdk_monitor();
    if (monitor == nullptr) return std::nullopt;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    // GTK measures in logical units, so they are multiplied up to device pixels: a monitor of 1920
    // by 1080 at scale 2 is reported as 3840 by 2160.
    const int scale = gdk_monitor_get_scale_factor(monitor);
    return Monitor{area.width * scale, area.height * scale, static_cast<double>(scale)};
  });
}

std::vector<std::string> GtkShell::window_labels() {
  return run_on_main([&] {
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_) labels.push_back(label);
    return labels;
  });
}

Result<WindowPlacement> GtkShell::window_placement(std::string_view label) {
  return run_on_main([&]() -> Result<WindowPlacement> {
    NativeWindow* w = find(label);
    if (w == nullptr) return no_window(label);
    GtkWindow* window = GTK_WINDOW(w->window);
    // Everything reported is in device pixels, the reverse of the division in apply_placement: 800
    // logical units at scale 2 are stored as 1600 and come back as 800.
    const int scale = gtk_widget_get_scale_factor(w->window);
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(window, &width, &height);
    gtk_window_get_position(window, &x, &y);
    GdkWindow* gdk = gtk_widget_get_window(w->window);
    const GdkWindowState state = gdk != nullptr ? gdk_window_get_state(gdk) : GdkWindowState{};
    WindowPlacement p;
    p.width = static_cast<std::uint32_t>(width * scale);
    p.height = static_cast<std::uint32_t>(height * scale);
    p.x = x * scale;
    p.y = y * scale;
    p.prev_x = w->prev_x * scale;
    p.prev_y = w->prev_y * scale;
    p.maximized = gtk::is_maximized(*w);
    // While maximised by hand, GTK's size is that of the work area, so the size from before is
    // reported instead. The position needs no such swap, because apply_placement takes prev_x and
    // prev_y for a maximised window.
    if (w->restore_frame) {
      p.width = static_cast<std::uint32_t>(w->restore_frame->width * scale);
      p.height = static_cast<std::uint32_t>(w->restore_frame->height * scale);
    }
    p.visible = gtk_widget_get_visible(w->window);
    p.decorated = gtk_window_get_decorated(window);
    p.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    return p;
  });
}

Status GtkShell::apply_placement(std::string_view label, const WindowPlacement& p) {
  return with_window(label, [&](NativeWindow& w) -> Status {
    GtkWindow* window = GTK_WINDOW(w.window);
    const int scale = std::max(1, gtk_widget_get_scale_factor(w.window));
    // A placement without a size leaves the window at the size it has.
    if (p.width > 0 && p.height > 0) {
      gtk_window_resize(window, static_cast<int>(p.width) / scale, static_cast<int>(p.height) / scale);
    }
    // A maximised window is first moved to its earlier position and only then maximised, so
    // unmaximising later returns it there.
    const int x = (p.maximized ? p.prev_x : p.x) / scale;
    const int y = (p.maximized ? p.prev_y : p.y) / scale;
    gtk_window_move(window, x, y);
    // Written directly instead of waiting for configure_event, which ignores positions once the
    // window counts as maximised.
    w.prev_x = x;
    w.prev_y = y;
    if (p.maximized) maximize(w);
    if (p.fullscreen) gtk_window_fullscreen(window);
    return {};
  });
}

void GtkShell::subscribe(std::string_view label, std::string_view event) {
  {
    std::lock_guard lock(subscriptions_mutex_);
    subscriptions_[std::string(label)].emplace(event);
  }
  // Called after the lock is released, so the observer may itself call emit or is_subscribed
  // without blocking on the mutex.
  if (subscription_observer_) subscription_observer_(label, event);
}

void GtkShell::on_subscribe(std::function<void(std::string_view, std::string_view)> observer) {
  subscription_observer_ = std::move(observer);
}

void GtkShell::unsubscribe(std::string_view label, std::string_view event) {
  std::lock_guard lock(subscriptions_mutex_);
  if (auto it = subscriptions_.find(label); it != subscriptions_.end()) it->second.erase(std::string(event));
}

bool GtkShell::is_subscribed(std::string_view label, std::string_view event) {
  std::lock_guard lock(subscriptions_mutex_);
  const auto it = subscriptions_.find(label);
  return it != subscriptions_.end() && it->second.contains(event);
}

Status GtkShell::emit(std::string_view event, std::string_view payload_json) {
  // Checked here because JSON.parse would otherwise throw inside the page, where nobody hears of
  // it: {"a":1} passes, {a:1} is refused.
  if (!nlohmann::json::accept(payload_json)) return fail("the payload of event " + script_string(event) + " is not JSON");
  // the payload is parsed in the page as JSON, where "__proto__" is a key like any other
  const std::string script = "window.__KOVA_INTERNALS__?.emit(" + script_string(event) + ", JSON.parse(" +
                             script_string(payload_json) + "));";
  // The labels are copied out and the lock released before going to the main thread. Holding it
  // while run_on_main waits could deadlock with on_close_request, which takes the same mutex
  // there. A window closed in the meantime is skipped by the lookup.
  std::vector<std::string> targets;
  {
    std::lock_guard lock(subscriptions_mutex_);
    for (const auto& [label, events] : subscriptions_) {
      if (events.contains(event)) targets.push_back(label);
    }
  }
  return run_on_main([&]() -> Status {
    for (const auto& label : targets) {
      if (NativeWindow* w = find(label)) run_in_page(*w, script);
    }
    return {};
  });
}

// Base64 lets arbitrary bytes travel inside a quoted script string without escaping: the bytes
// "Hi" on channel 7 at index 0 become channel(7,0,"SGk=").
void GtkShell::send_channel(std::string_view label, std::uint64_t channel, std::uint64_t index, std::string_view bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string script = "window.__KOVA_INTERNALS__?.channel(" + std::to_string(channel) + "," +
                       std::to_string(index) + ",\"" + encoded + "\");";
  g_free(encoded);
  // Posted without waiting, so the closure owns its label and script; the caller's views may be
  // gone when it runs.
  post_to_main([this, label = std::string(label), script = std::move(script)] {
    if (NativeWindow* w = find(label)) run_in_page(*w, script);
  });
}

// The answer goes to the window's page of the moment: a page loaded since the call finds no call
// of that number and leaves it, and a window closed since then gets nothing.
void GtkShell::on_page_call(const std::string& label, PageCall call) {
  // The reply callback captures the label and id by value, because it can run long after this call
  // has returned. It posts to the main thread, so the router may answer from whichever thread it
  // likes.
  router_.dispatch(label, std::move(call.message), [this, label, id = call.id](Result<nlohmann::json> result) {
    post_to_main([this, label, script = answer_script(id, result)] {
      if (NativeWindow* w = find(label)) run_in_page(*w, script);
    });
  });
}

Status GtkShell::create_tray(TrayConfig config) {
  return run_on_main([&] { return tray_->create(std::move(config)); });
}

bool GtkShell::has_tray(std::string_view id) {
  return run_on_main([&] { return tray_->has(id); });
}

Status GtkShell::set_tray_tooltip(std::string_view id, std::string_view tooltip) {
  return run_on_main([&] { return tray_->set_tooltip(id, tooltip); });
}

Status GtkShell::set_tray_icon(std::string_view id, const Icon& icon) {
  return run_on_main([&] { return tray_->set_icon(id, icon); });
}

Status GtkShell::set_tray_menu_text(std::string_view id, std::string_view item_id, std::string_view text) {
  return run_on_main([&] { return tray_->set_menu_text(id, item_id, text); });
}

bool GtkShell::is_tray_shown(std::string_view id) {
  return run_on_main([&] { return tray_->shown(id); });
}

void GtkShell::set_window_texts(WindowTexts texts) {
  // Assigns into the member rather than replacing the object, because open views hold its address.
  // Doing so on the main thread keeps it from changing while a menu is reading it.
  run_on_main([&] { window_texts_ = std::move(texts); });
}

Status GtkShell::register_shortcut(std::string_view accelerator, std::function<void(ShortcutState)> handler) {
  return run_on_main([&] { return shortcuts_->add(accelerator, std::move(handler)); });
}

Status GtkShell::unregister_shortcut(std::string_view accelerator) {
  return run_on_main([&] { return shortcuts_->remove(accelerator); });
}

bool GtkShell::has_notification_service() { return notification_service_.available(); }

Status GtkShell::show_notification(std::string_view title, std::string_view body) {
  // The notification service call is synchronous and may block for a long
  // time without a daemon, so it never runs on the main thread.
  if (on_main_thread()) return fail("notifications must be shown from a worker thread");
  log::debug("showing a notification: " + std::string(title));
  Status shown = notify(manifest_.product_name, title, body);
  if (!shown) notification_service_.forget();  // the daemon may have gone: ask again next time
  return shown;
}

Status GtkShell::open_uri(std::string_view uri) {
  return run_on_main([&] { return open_in_default_handler(std::string(uri)); });
}

bool GtkShell::show_message_box(std::string_view title, std::string_view text, MessageBoxKind kind) {
  return run_on_main([&] { return run_message_box(std::string(title), std::string(text), kind); });
}

Result<bool> GtkShell::hand_over_launch(const LaunchMessage& launch) {
  return gtk::hand_over_launch(manifest_.identifier, launch);
}

Status GtkShell::listen_for_launches(std::function<void(const LaunchMessage&)> on_launch) {
  // Launches are passed on to the main thread, so on_launch may work with windows directly. The
  // callback is copied for each launch because the listener needs it again for the next, while the
  // message is moved.
  return gtk::listen_for_launches(manifest_.identifier, [on_launch = std::move(on_launch)](LaunchMessage launch) {
    post_to_main([on_launch, launch = std::move(launch)] { on_launch(launch); });
  });
}

Result<std::unique_ptr<HttpExchange>> GtkShell::open_http(const HttpRequest& request) {
  return run_on_main([&] { return http_->open(request); });
}

void GtkShell::exit(int code) {
  run_on_main([&] {
    // Stored before the loop is told to quit, because run_loop returns this value once gtk_main
    // ends.
    exit_code_ = code;
    if (loop_running_) {
      gtk_main_quit();
      return;
    }
    std::exit(code);  // the loop cannot take the request: end at once
  });
}

int GtkShell::run_loop(const std::function<void()>& on_started) {
  // Set before on_started is queued. That callback runs from inside gtk_main, so an exit() it
  // calls finds the flag true and ends the loop in the normal way, letting run_loop return the
  // code instead of ending the process on the spot.
  loop_running_ = true;
  post_to_main(on_started);
  gtk_main();
  loop_running_ = false;
  return exit_code_;
}

}  // namespace kova::shell::gtk
