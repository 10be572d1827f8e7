/*
 * A test sets the public fields, runs the code under test, then reads what was recorded. Callbacks
 * for HTTP and subscriptions run inside the call that causes them, while tray, shortcut and launch
 * handlers are kept for the test to call. Nothing is locked, so calls from several threads need
 * their own ordering. Most window calls go through with(), which fails for an unknown label.
 */
#pragma once
// An in-memory shell for unit tests of host logic: windows are records, events,
// notifications, message boxes, opened links and HTTP requests are captured,
// failures can be injected.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "shell/shell.h"

namespace kova::testing {

// Each record stands alone: focusing one window does not take the focus from another.
struct FakeWindow {
  shell::WindowConfig config;
  bool visible = false;
  bool focused = false;
  bool minimized = false;
  bool maximized = false;
};

struct FakeMessageBox {
  std::string title;
  std::string text;
  shell::MessageBoxKind kind;
};

// The network: every request sent gets `head` (or `error`) at once, then its body in `pieces`.
struct FakeNetwork {
  // Filled by open_http, while sent_bodies is filled by send, so a request opened but never sent
  // shows only here.
  std::vector<shell::HttpRequest> opened;
  std::vector<std::optional<std::string>> sent_bodies;
  shell::HttpResponseHead head{200, "OK", "https://api.test/answer", {{"content-type", "text/plain"}}};
  std::optional<std::string> error;
  std::vector<std::string> pieces;
  // Counts the cancels of all exchanges together.
  int cancelled = 0;
};

// One request's view of the shared FakeNetwork. Each exchange has its own position in `pieces`, so
// every request receives the whole body from the start. The network is held by reference, so an
// exchange must not outlive the FakeShell that owns it.
class FakeExchange : public shell::HttpExchange {
 public:
  explicit FakeExchange(FakeNetwork& network) : network_(network) {}
  void send(std::optional<std::string> body, std::function<void(Result<shell::HttpResponseHead>)> on_head) override {
    network_.sent_bodies.push_back(std::move(body));
    // Runs the callback before send returns, so the caller must already be ready for the answer.
    // The failure is wrapped in a Result so that both arms of the conditional have a common type.
    on_head(network_.error ? Result<shell::HttpResponseHead>(fail(*network_.error)) : network_.head);
  }
  void read(std::function<void(Result<std::string>)> on_piece) override {
    // After the last piece each read gives an empty string. An empty entry in `pieces` would look
    // the same to the caller.
    on_piece(next_ < network_.pieces.size() ? network_.pieces[next_++] : std::string());
  }
  void cancel() override { ++network_.cancelled; }

 private:
  FakeNetwork& network_;
  std::size_t next_ = 0;
};

class FakeShell : public shell::Shell {
 public:
  // std::less<> lets the look-ups below take a string_view without building a string.
  std::map<std::string, FakeWindow, std::less<>> windows;
  std::vector<std::pair<std::string, std::string>> events;  // (event, payload JSON)
  std::map<std::string, std::vector<std::string>, std::less<>> subscriptions;
  std::function<void(std::string_view, std::string_view)> subscription_observer;
  std::vector<std::pair<std::string, std::string>> notifications;
  bool notification_service = true;               // whether a service is on the bus now
  // Does not affect has_notification_service: a service can be present and still refuse.
  std::optional<std::string> notification_error;  // a show the service refuses
  std::optional<bool> service_answer;             // what the shell learned when it asked
  std::optional<shell::Monitor> monitor = shell::Monitor{1920, 1080, 1.0};
  std::optional<shell::TrayConfig> tray;
  bool tray_host = true;  // whether a tray host shows the icon
  bool window_manager = true;  // whether something carries out minimising
  // Counts calls of set_tray_icon only, not the image given to create_tray, so a test can check
  // that an unchanged image is not set again.
  int tray_images_set = 0;
  shell::WindowTexts window_texts;
  std::map<std::string, std::function<void(shell::ShortcutState)>, std::less<>> shortcuts;
  // Compared letter by letter with the shortcut asked for, so the spelling must match.
  std::vector<std::string> held_shortcuts;  // registration fails for these
  std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t, std::string>> channel_messages;
  std::vector<std::string> opened_uris;
  std::vector<FakeMessageBox> message_boxes;
  bool message_box_answer = true;  // the person's "OK" or "Yes"
  std::optional<std::string> instance_error;  // the meeting place of the instances is not private
  std::function<void(const shell::LaunchMessage&)> launch_listener;
  FakeNetwork network;
  // Empty until exit is called. The test's process runs on, and so does the code after the call.
  std::optional<int> exit_code;

  Status create_window(const shell::WindowConfig& c) override {
    if (windows.contains(c.label)) return fail("a window labelled \"" + c.label + "\" already exists");
    // A window created hidden is not focused, whatever its config asks. The minimised and
    // maximised flags start false.
    windows[c.label] = FakeWindow{c, c.visible, c.visible && c.focused};
    return {};
  }
  bool has_window(std::string_view label) override { return windows.contains(label); }
  // Showing also restores a minimised window but does not focus it; that takes a focus_window
  // call.
  Status show_window(std::string_view l) override { return with(l, [](FakeWindow& w) { w.visible = true; w.minimized = false; }); }
  Status hide_window(std::string_view l) override { return with(l, [](FakeWindow& w) { w.visible = false; w.focused = false; }); }
  Status focus_window(std::string_view l) override { return with(l, [](FakeWindow& w) { w.focused = true; }); }
  // Like the desktop's: without a window manager a minimised window hides.
  Status minimize_window(std::string_view l) override {
    return with(l, [this](FakeWindow& w) {
      if (window_manager) {
        w.minimized = true;
      } else {
        w.visible = false;
      }
    });
  }
  bool can_minimize() override { return window_manager; }
  Status maximize_window(std::string_view l) override { return with(l, [](FakeWindow& w) { w.maximized = true; }); }
  Status unmaximize_window(std::string_view l) override { return with(l, [](FakeWindow& w) { w.maximized = false; }); }
  Result<bool> is_maximized(std::string_view l) override {
    auto it = windows.find(l);
    if (it == windows.end()) return fail("window not found");
    return it->second.maximized;
  }
  Result<bool> is_visible(std::string_view l) override {
    auto it = windows.find(l);
    if (it == windows.end()) return fail("window not found");
    return it->second.visible;
  }
  Result<bool> is_minimized(std::string_view l) override {
    auto it = windows.find(l);
    if (it == windows.end()) return fail("window not found");
    return it->second.minimized;
  }
  Status start_dragging(std::string_view l) override { return with(l, [](FakeWindow&) {}); }
  // Only checks that the window exists: the record stays and no close handler runs.
  Status request_close(std::string_view l) override { return with(l, [](FakeWindow&) {}); }
  Status request_minimize(std::string_view l) override { return minimize_window(l); }
  std::optional<shell::Monitor> primary_monitor() override { return monitor; }
  std::vector<std::string> window_labels() override {
    std::vector<std::string> labels;
    // The labels come in the map's sorted order, not in the order of creation.
    for (const auto& [label, w] : windows) labels.push_back(label);
    return labels;
  }
  Result<shell::WindowPlacement> window_placement(std::string_view l) override {
    if (!windows.contains(l)) return fail("window not found");
    // A default placement, whatever apply_placement was given: placements are not stored.
    return shell::WindowPlacement{};
  }
  Status apply_placement(std::string_view l, const shell::WindowPlacement&) override { return with(l, [](FakeWindow&) {}); }

  Status emit(std::string_view event, std::string_view payload) override {
    // Recorded whether or not a page subscribed to the event, and not passed on to anyone.
    events.emplace_back(event, payload);
    return {};
  }
  void subscribe(std::string_view label, std::string_view event) override {
    // Recorded before the observer runs, so an observer that asks is_subscribed gets true.
    // Repeated subscriptions are kept as separate entries.
    subscriptions[std::string(label)].emplace_back(event);
    if (subscription_observer) subscription_observer(label, event);
  }
  void on_subscribe(std::function<void(std::string_view, std::string_view)> observer) override {
    // Replaces the earlier observer; subscriptions made before this are not reported to the new
    // one.
    subscription_observer = std::move(observer);
  }
  // Changes nothing: is_subscribed still gives true afterwards.
  void unsubscribe(std::string_view, std::string_view) override {}
  bool is_subscribed(std::string_view label, std::string_view event) override {
    const auto it = subscriptions.find(label);
    return it != subscriptions.end() && std::find(it->second.begin(), it->second.end(), event) != it->second.end();
  }
  void send_channel(std::string_view label, std::uint64_t channel, std::uint64_t index, std::string_view bytes) override {
    channel_messages.emplace_back(label, channel, index, bytes);
  }

  Status create_tray(shell::TrayConfig config) override {
    // There is one tray at most, so a second call replaces the first, even under another id.
    tray = std::move(config);
    return {};
  }
  bool has_tray(std::string_view id) override { return tray && tray->id == id; }
  Status set_tray_tooltip(std::string_view, std::string_view tooltip) override {
    // The setters ignore the id and use `tray` without a check, so a tray must have been created;
    // Tray asks has_tray first.
    tray->tooltip = std::string(tooltip);
    return {};
  }
  Status set_tray_icon(std::string_view, const shell::Icon& icon) override {
    tray->icon = icon;
    ++tray_images_set;
    return {};
  }
  Status set_tray_menu_text(std::string_view, std::string_view item_id, std::string_view text) override {
    // An id that is not in the menu changes nothing and still succeeds.
    for (auto& item : tray->menu) {
      if (item.id == item_id) item.text = std::string(text);
    }
    return {};
  }
  bool is_tray_shown(std::string_view id) override { return has_tray(id) && tray_host; }

  void set_window_texts(shell::WindowTexts texts) override { window_texts = std::move(texts); }
  Status register_shortcut(std::string_view accel, std::function<void(shell::ShortcutState)> handler) override {
    for (const auto& held : held_shortcuts) {
      if (held == accel) return fail(std::string(accel) + " is held by another program");
    }
    // A test plays the key press by calling the stored handler. Registering the same keys again
    // replaces it.
    shortcuts[std::string(accel)] = std::move(handler);
    return {};
  }
  Status unregister_shortcut(std::string_view accel) override {
    if (shortcuts.erase(std::string(accel)) == 0) return fail("not registered");
    return {};
  }
  // Like the desktop's: the answer about the service is kept until a show fails.
  bool has_notification_service() override {
    // If a test turns notification_service off after the first question, this still says true; a
    // failing show_notification clears the answer, and the next question gives false.
    if (!service_answer) service_answer = notification_service;
    return *service_answer;
  }
  Status show_notification(std::string_view title, std::string_view body) override {
    // With both fields set, the text of notification_error is the one reported.
    if (!notification_service || notification_error) {
      service_answer.reset();
      return fail(notification_error.value_or("The name org.freedesktop.Notifications was not provided by any .service files"));
    }
    notifications.emplace_back(title, body);
    return {};
  }
  Status open_uri(std::string_view uri) override {
    opened_uris.emplace_back(uri);
    return {};
  }
  bool show_message_box(std::string_view title, std::string_view text, shell::MessageBoxKind kind) override {
    message_boxes.push_back({std::string(title), std::string(text), kind});
    return message_box_answer;
  }
  // No other instance runs here: taking over a launch would end the process.
  Result<bool> hand_over_launch(const shell::LaunchMessage&) override {
    if (instance_error) return fail(*instance_error);
    // False means that nobody took the launch over, so the caller goes on starting.
    return false;
  }
  Status listen_for_launches(std::function<void(const shell::LaunchMessage&)> on_launch) override {
    // Kept for the test, which plays a second start of the program by calling it.
    launch_listener = std::move(on_launch);
    return {};
  }
  Result<std::unique_ptr<shell::HttpExchange>> open_http(const shell::HttpRequest& request) override {
    // Opening always succeeds; a failure set in network.error arrives later, through send.
    network.opened.push_back(request);
    return std::unique_ptr<shell::HttpExchange>(std::make_unique<FakeExchange>(network));
  }
  void exit(int code) override { exit_code = code; }

 private:
  // Applies `change` to the window's record and reports success; for an unknown label `change` is
  // not called and the error names the label.
  template <typename F>
  Status with(std::string_view label, F change) {
    auto it = windows.find(label);
    if (it == windows.end()) return fail("window not found: " + std::string(label));
    change(it->second);
    return {};
  }
};

}  // namespace kova::testing
