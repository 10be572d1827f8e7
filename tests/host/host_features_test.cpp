// The host's own logic against the in-memory shell (the command catalogue
// itself is checked against the declared contract in host_contract_test.cpp):
// the session file, the tray and its badge, the toast overlay, second
// launches, pop-out chat windows and the toggle shortcut.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "protocol.h"
#include "shortcuts.h"
#include "tray_badge.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using testing::Host;
using testing::solid_icon;

TEST_F(Host, SessionSurvivesInASealedFile) {
  EXPECT_EQ(*call("get_session"), nullptr);
  EXPECT_FALSE(fs::exists(session_path()));  // reading never creates the file

  const std::string id = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-abcd";
  ASSERT_TRUE(call("set_session", {{"sessionId", id}}).ok());
  EXPECT_EQ(*call("get_session"), id);
  const auto file = json::parse(read(session_path()));
  ASSERT_EQ(file.size(), 1u);
  const std::string stored = file.at("session_id");
  EXPECT_EQ(stored.find(id), std::string::npos);
  EXPECT_NE(stored.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);

  // another store over the same file (a restart) reads the same identifier
  shell::StoreRegistry restarted(folder_);
  SessionFile again(restarted, *protection_);
  EXPECT_EQ(**again.get(), id);
}

TEST_F(Host, SessionFileVariants) {
  const std::pair<const char*, json> cases[] = {
      {R"({"session_id": "plain-identifier"})", "plain-identifier"},  // written without protection
      {R"({"session_id": "QUJD"})", "QUJD"},                           // base64, but not sealed by us
      {R"({"session_id": 42})", nullptr},
      {R"({"other": "kept"})", nullptr},
      {"{broken", nullptr},
  };
  for (const auto& [content, expected] : cases) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(session_path()) << content;
    shell::StoreRegistry fresh(folder_);
    SessionFile file(fresh, *protection_);
    auto id = file.get();
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(*id ? json(**id) : json(nullptr), expected) << content;
  }
}

TEST_F(Host, ClearTwiceLeavesAnEmptyObjectAndKeepsOtherKeys) {
  ASSERT_TRUE(call("clear_session").ok());
  ASSERT_TRUE(call("clear_session").ok());
  EXPECT_EQ(read(session_path()), "{}");
}

TEST_F(Host, ConcurrentSetAndClearLeaveTheFileMatchingTheStore) {
  auto hammer = [&](bool set) {
    for (int i = 0; i < 100; ++i) {
      set ? (void)session_.set("id-" + std::to_string(i)) : (void)session_.clear();
    }
  };
  std::thread a(hammer, true), b(hammer, false);
  a.join();
  b.join();
  const auto in_memory = *session_.get();
  shell::StoreRegistry reread(folder_);
  SessionFile from_file(reread, *protection_);
  EXPECT_EQ(*from_file.get(), in_memory);
}

TEST_F(Host, MinimizeToTrayHidesAndNeedsTheMainWindow) {
  ASSERT_TRUE(tray_.install(shell_).ok());
  EXPECT_TRUE(call("minimize_to_tray").ok());
  EXPECT_TRUE(call("minimize_to_tray").ok());  // already hidden
  EXPECT_FALSE(shell_.windows["main"].visible);
  shell_.windows.clear();
  EXPECT_EQ(call("minimize_to_tray").error(), "Window not found");
}

// Hiding the main window with no tray to bring it back would strand it: it minimises into the
// taskbar then, and hides again once a tray shows the icon. With neither a tray nor anything to
// carry out minimising (a bare X server) it hides, after its page has said once how to bring it
// back.
TEST_F(Host, ClosingTheMainWindowAlwaysLeavesAWayBack) {
  struct Case {
    const char* what;
    bool installed;
    bool tray_host;
    bool window_manager;
    bool hidden;
  };
  const Case cases[] = {
      {"a tray shows the icon", true, true, true, true},
      {"no tray host", true, false, true, false},
      {"no tray icon at all", false, true, true, false},
      {"a tray but no window manager", true, true, false, true},
  };
  for (const auto& [what, installed, tray_host, window_manager, hidden] : cases) {
    shell_.tray.reset();
    if (installed) {
      ASSERT_TRUE(tray_.install(shell_).ok());
    }
    shell_.tray_host = tray_host;
    shell_.window_manager = window_manager;
    for (const char* how : {"close", "minimize_to_tray"}) {
      (void)shell_.show_window("main");
      if (how == std::string_view("close")) {
        EXPECT_TRUE(on_window_event(shell_, away_, "main", shell::WindowEvent::close_requested)) << what;
      } else {
        EXPECT_TRUE(call("minimize_to_tray").ok()) << what;
      }
      EXPECT_EQ(shell_.windows.at("main").visible, !hidden) << what << ", " << how;
      EXPECT_EQ(shell_.windows.at("main").minimized, !hidden) << what << ", " << how;
    }
  }
  EXPECT_TRUE(shell_.events.empty());  // a way back was on screen each time
}

TEST_F(Host, WithNoWayBackOnScreenTheMainPageSaysOnceHowToBringTheWindowBack) {
  shell_.tray_host = false;
  shell_.window_manager = false;
  ASSERT_TRUE(tray_.install(shell_).ok());
  shell_.subscribe("main", kWayBackNoticeEvent);

  // the first close leaves the window where it is and tells its page
  EXPECT_TRUE(on_window_event(shell_, away_, "main", shell::WindowEvent::close_requested));
  EXPECT_TRUE(shell_.windows.at("main").visible);
  ASSERT_EQ(shell_.events.size(), 1u);
  EXPECT_EQ(shell_.events.at(0), (std::pair<std::string, std::string>{kWayBackNoticeEvent, "null"}));

  // the page's "hide" closes again: the window goes; every later close, minimise too, hides at once
  EXPECT_TRUE(on_window_event(shell_, away_, "main", shell::WindowEvent::close_requested));
  EXPECT_FALSE(shell_.windows.at("main").visible);
  (void)shell_.show_window("main");
  EXPECT_TRUE(on_window_event(shell_, away_, "main", shell::WindowEvent::minimize_requested));
  EXPECT_FALSE(shell_.windows.at("main").visible);
  EXPECT_FALSE(shell_.windows.at("main").minimized);
  EXPECT_EQ(shell_.events.size(), 1u);
}

TEST_F(Host, AMinimiseNothingCarriesOutIsAClose) {
  ASSERT_TRUE(tray_.install(shell_).ok());
  shell_.tray_host = false;
  ASSERT_TRUE(shell_.create_window(overlay_window_config(0, 0)).ok());
  // with a window manager the shell minimises, for every window
  for (const char* label : {"main", "chat-7", "toast-overlay"}) {
    EXPECT_FALSE(on_window_event(shell_, away_, label, shell::WindowEvent::minimize_requested)) << label;
  }
  // without one the main window is put away as by its close button (no page listens here: it hides
  // at once); the others are left to the shell, which hides them
  shell_.window_manager = false;
  EXPECT_TRUE(on_window_event(shell_, away_, "main", shell::WindowEvent::minimize_requested));
  EXPECT_FALSE(shell_.windows.at("main").visible);
  EXPECT_FALSE(on_window_event(shell_, away_, "chat-7", shell::WindowEvent::minimize_requested));
  EXPECT_TRUE(shell_.events.empty());
}

TEST_F(Host, CloseToTrayReturnsWhenATrayHostAppears) {
  ASSERT_TRUE(tray_.install(shell_).ok());
  shell_.tray_host = false;
  EXPECT_TRUE(on_window_event(shell_, away_, "main", shell::WindowEvent::close_requested));
  EXPECT_TRUE(shell_.windows.at("main").visible);
  EXPECT_TRUE(shell_.windows.at("main").minimized);

  shell_.tray_host = true;
  (void)shell_.show_window("main");
  EXPECT_TRUE(on_window_event(shell_, away_, "main", shell::WindowEvent::close_requested));
  EXPECT_FALSE(shell_.windows.at("main").visible);

  // other windows: the overlay only hides even without a tray, a pop-out chat closes
  shell_.tray_host = false;
  ASSERT_TRUE(shell_.create_window(overlay_window_config(0, 0)).ok());
  EXPECT_TRUE(on_window_event(shell_, away_, "toast-overlay", shell::WindowEvent::close_requested));
  EXPECT_FALSE(shell_.windows.at("toast-overlay").visible);
  EXPECT_FALSE(on_window_event(shell_, away_, "chat-7", shell::WindowEvent::close_requested));
}

TEST_F(Host, CtrlQQuitsFromTheMainWindowOnly) {
  for (const char* label : {"toast-overlay", "chat-7"}) {
    EXPECT_FALSE(on_window_event(shell_, away_, label, shell::WindowEvent::quit_requested)) << label;
  }
  EXPECT_EQ(shell_.exit_code, std::nullopt);
  EXPECT_TRUE(on_window_event(shell_, away_, "main", shell::WindowEvent::quit_requested));
  EXPECT_EQ(shell_.exit_code, 0);
  EXPECT_TRUE(shell_.windows.at("main").visible);  // quitting is not a close

  shell_.exit_code.reset();
  EXPECT_EQ(*call("quit_app"), nullptr);
  EXPECT_EQ(shell_.exit_code, 0);
}

TEST(TrayBadge, GeometryForCommonIconSizes) {
  const auto big = badge_geometry(256);
  EXPECT_EQ((std::array{big.radius, big.outer_radius, big.centre_x, big.centre_y}), (std::array{35, 43, 198, 58}));
  const auto small = badge_geometry(32);
  EXPECT_EQ((std::array{small.radius, small.outer_radius, small.centre_x, small.centre_y}), (std::array{4, 6, 25, 7}));
}

TEST(TrayBadge, ReplacesCoveredPixelsWithRingAndDot) {
  const shell::Icon icon = solid_icon(32);
  const shell::Icon badge = paint_badge(icon);
  auto pixel = [&](int x, int y) {
    const auto* p = &badge.rgba[(static_cast<std::size_t>(y) * 32 + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(25, 7), (std::array{255, 59, 48, 255}));   // centre
  EXPECT_EQ(pixel(29, 7), (std::array{255, 59, 48, 255}));   // exactly r away: covered
  EXPECT_EQ(pixel(30, 7), (std::array{255, 255, 255, 255})); // ring
  EXPECT_EQ(pixel(31, 7), (std::array{255, 255, 255, 255})); // exactly outer away, clipped at the edge
  EXPECT_EQ(pixel(25, 14), (std::array{7, 7, 7, 7}));        // outside
  EXPECT_EQ(pixel(0, 31), (std::array{7, 7, 7, 7}));
  EXPECT_EQ(badge.rgba.size(), icon.rgba.size());
}

TEST_F(Host, TrayTooltipAndImageFollowTheCounts) {
  ASSERT_TRUE(tray_.install(shell_).ok());
  EXPECT_EQ(shell_.tray->tooltip, "KOVA");
  ASSERT_EQ(shell_.tray->menu.size(), 3u);
  EXPECT_EQ(shell_.tray->menu[0].text, "Show KOVA");
  EXPECT_TRUE(shell_.tray->menu[1].id.empty());
  EXPECT_EQ(shell_.tray->menu[2].text, "Quit KOVA");

  const auto plain = solid_icon(32).rgba;
  const std::tuple<std::uint32_t, std::uint32_t, const char*, bool> cases[] = {
      {3, 0, "KOVA - 3 messages, 0 notifications", true},
      {0, 1, "KOVA - 0 messages, 1 notifications", true},
      {0, 0, "KOVA", false},
  };
  for (const auto& [messages, notifications, tooltip, badged] : cases) {
    ASSERT_TRUE(call("update_tray_badge", {{"unreadMessages", messages}, {"unreadNotifications", notifications}}).ok());
    EXPECT_EQ(shell_.tray->tooltip, tooltip);
    EXPECT_EQ(shell_.tray->icon.rgba != plain, badged) << tooltip;
  }
}

// The page hands the tray its texts in the chosen language; the host takes only sound ones and
// keeps what it had otherwise.
TEST_F(Host, TrayTakesItsTextsFromThePage) {
  ASSERT_TRUE(tray_.install(shell_).ok());
  ASSERT_TRUE(call("update_tray_badge", {{"unreadMessages", 2}, {"unreadNotifications", 1}}).ok());
  const json german{{"show", "KOVA anzeigen"},
                    {"quit", "KOVA beenden"},
                    {"unreadTooltip", "KOVA – Benachrichtigungen: {notifications}, Nachrichten: {messages}"}};
  ASSERT_TRUE(call("set_tray_labels", german).ok());
  EXPECT_EQ(shell_.tray->menu[0].text, "KOVA anzeigen");
  EXPECT_EQ(shell_.tray->menu[2].text, "KOVA beenden");
  EXPECT_EQ(shell_.tray->tooltip, "KOVA – Benachrichtigungen: 1, Nachrichten: 2");  // the last counts, in the new words
  ASSERT_TRUE(call("update_tray_badge", {{"unreadMessages", 0}, {"unreadNotifications", 0}}).ok());
  EXPECT_EQ(shell_.tray->tooltip, "KOVA");

  const std::vector<Refusal> refused = {
      {"show", "", "1 to 100 bytes"},
      {"quit", std::string(101, 'q'), "1 to 100 bytes"},
      {"show", "KOVA\nanzeigen", "no control characters"},
      {"quit", "KOVA\x7f", "no control characters"},
      {"unreadTooltip", "KOVA - {messages}", "once each"},
      {"unreadTooltip", "{messages} {messages} {notifications}", "once each"},
      {"unreadTooltip", "{notifications}", "once each"},
  };
  expect_refusals("set_tray_labels", german, refused);
  EXPECT_EQ(shell_.tray->menu[0].text, "KOVA anzeigen");  // nothing refused was taken
  ASSERT_TRUE(call("update_tray_badge", {{"unreadMessages", 3}, {"unreadNotifications", 0}}).ok());
  EXPECT_EQ(shell_.tray->tooltip, "KOVA – Benachrichtigungen: 0, Nachrichten: 3");
}

// A busy chat updates the counts with every message; the tray gets a new image only when the
// badge comes or goes.
TEST_F(Host, TrayImageChangesOnlyWithTheBadge) {
  ASSERT_TRUE(tray_.install(shell_).ok());
  for (std::uint32_t unread = 1; unread <= 50; ++unread) {
    ASSERT_TRUE(call("update_tray_badge", {{"unreadMessages", unread}, {"unreadNotifications", 0}}).ok());
  }
  EXPECT_EQ(shell_.tray->tooltip, "KOVA - 50 messages, 0 notifications");
  EXPECT_EQ(shell_.tray_images_set, 1);
  ASSERT_TRUE(call("update_tray_badge", {{"unreadMessages", 0}, {"unreadNotifications", 0}}).ok());
  ASSERT_TRUE(call("update_tray_badge", {{"unreadMessages", 0}, {"unreadNotifications", 0}}).ok());
  EXPECT_EQ(shell_.tray_images_set, 2);
  EXPECT_EQ(shell_.tray->icon.rgba, solid_icon(32).rgba);
}

TEST_F(Host, TrayMenuAndClicks) {
  ASSERT_TRUE(tray_.install(shell_).ok());
  shell_.hide_window("main");
  shell_.tray->on_icon_event({shell::TrayEvent::Kind::click, shell::MouseButton::right, shell::ButtonState::up});
  shell_.tray->on_icon_event({shell::TrayEvent::Kind::click, shell::MouseButton::left, shell::ButtonState::down});
  EXPECT_FALSE(shell_.windows["main"].visible);
  shell_.tray->on_icon_event({shell::TrayEvent::Kind::click, shell::MouseButton::left, shell::ButtonState::up});
  EXPECT_TRUE(shell_.windows["main"].visible);
  EXPECT_TRUE(shell_.windows["main"].focused);

  shell_.hide_window("main");
  shell_.tray->on_menu_item("show");
  EXPECT_TRUE(shell_.windows["main"].visible);
  shell_.tray->on_menu_item("unknown");
  EXPECT_FALSE(shell_.exit_code.has_value());
  shell_.tray->on_menu_item("quit");
  EXPECT_EQ(shell_.exit_code, 0);
}

TEST(ToastOverlayPlacement, KeepsTwentyPixelsFromTheEdges) {
  EXPECT_EQ(overlay_position({1920, 1080, 1.0}), std::make_pair(1540, 860));
  EXPECT_EQ(overlay_position({1920, 1080, 1.5}), std::make_pair(900, 500));
  EXPECT_EQ(overlay_position({1920, 1080, 0.0}).first, std::numeric_limits<int>::max() - 380);  // saturates
  EXPECT_EQ(overlay_position({1920, 1080, std::nan("")}), std::make_pair(-380, -220));
}

TEST(ToastOverlayPayload, KeysInOrderValuesUnchanged) {
  EXPECT_EQ(toast_payload({"1", "Ann", std::nullopt, "<b>hi</b>  ", "77"}),
            R"({"id":"1","sender_name":"Ann","sender_avatar":null,"content":"<b>hi</b>  ","chat_id":"77"})");
  EXPECT_EQ(toast_payload({"1", "Ann", "https://a/b.png", "x", "7"}),
            R"({"id":"1","sender_name":"Ann","sender_avatar":"https://a/b.png","content":"x","chat_id":"7"})");
}

TEST_F(Host, ToastOverlayIsCreatedOnceAndOnlyShownAfterwards) {
  ASSERT_TRUE(call("hide_toast_overlay").ok());
  EXPECT_FALSE(shell_.has_window("toast-overlay"));  // hiding before any toast creates nothing

  const json toast{{"id", "1"}, {"senderName", "Ann"}, {"senderAvatar", nullptr}, {"content", "hi"}, {"chatId", "7"}};
  ASSERT_TRUE(call("show_themed_toast", toast).ok());
  ASSERT_TRUE(call("hide_toast_overlay").ok());
  ASSERT_TRUE(call("show_themed_toast", toast).ok());
  const auto& overlay = shell_.windows.at("toast-overlay");
  EXPECT_EQ(overlay.config.x, 1540);
  EXPECT_EQ(overlay.config.y, 860);
  EXPECT_EQ(overlay.config.width, 360);
  EXPECT_TRUE(overlay.config.skip_taskbar);
  EXPECT_FALSE(overlay.config.focused);
  EXPECT_TRUE(overlay.config.always_on_top);
  EXPECT_TRUE(overlay.visible);
  ASSERT_EQ(shell_.events.size(), 2u);
  EXPECT_EQ(shell_.events[0].first, "new-toast");
}

// Toasts that come before the overlay page listens wait for it, hold no
// thread meanwhile and reach it in order; only the newest 50 are kept.
TEST_F(Host, ToastsWaitForTheOverlayPageInOrder) {
  testing::FakeShell shell;
  ToastOverlay overlay;
  shell.on_subscribe([&](std::string_view label, std::string_view event) { overlay.page_listens(shell, label, event); });
  for (int id = 1; id <= 52; ++id) {
    ASSERT_TRUE(overlay.show(shell, {std::to_string(id), "Ann", std::nullopt, "hi", "7"}).ok());
  }
  EXPECT_TRUE(shell.events.empty());
  EXPECT_TRUE(shell.windows.at("toast-overlay").visible);

  shell.subscribe("toast-overlay", "other-event");
  EXPECT_TRUE(shell.events.empty());
  shell.subscribe("toast-overlay", "new-toast");
  ASSERT_EQ(shell.events.size(), 50u);
  EXPECT_EQ(json::parse(shell.events.front().second).at("id"), "3");
  EXPECT_EQ(json::parse(shell.events.back().second).at("id"), "52");

  ASSERT_TRUE(overlay.show(shell, {"53", "Ann", std::nullopt, "hi", "7"}).ok());  // listening now: at once
  ASSERT_EQ(shell.events.size(), 51u);
  EXPECT_EQ(json::parse(shell.events.back().second).at("id"), "53");
}

// An alert is never dropped: with no notification service the overlay shows it.
TEST_F(Host, NotificationsFallBackToTheOverlayWithoutAService) {
  struct Case {
    const char* what;
    bool service_at_start;
    bool service_later;  // for the second of two alerts
    std::size_t shown_by_the_desktop;
    std::size_t toasts;
  };
  const Case cases[] = {
      {"a service throughout", true, true, 2, 0},
      {"no service", false, false, 0, 2},
      {"the service goes away", true, false, 1, 1},  // noticed on the failed show
  };
  for (const auto& [what, at_start, later, by_desktop, toasts] : cases) {
    testing::FakeShell shell;
    (void)shell.create_window(main_config());
    ToastOverlay overlay;
    shell.subscribe("toast-overlay", "new-toast");
    HostServices services{session_, tray_, overlay, away_};
    auto show = host_commands(services).at(4).second;
    ASSERT_EQ(host_commands(services).at(4).first, "show_notification");

    shell.notification_service = at_start;
    ASSERT_TRUE(show(shell, shell::Args({{"title", "Message from nova"}, {"body", "hi"}}, "show_notification")).ok()) << what;
    shell.notification_service = later;
    ASSERT_TRUE(show(shell, shell::Args({{"title", "Ann"}, {"body", "there"}}, "show_notification")).ok()) << what;

    EXPECT_EQ(shell.notifications.size(), by_desktop) << what;
    ASSERT_EQ(shell.events.size(), toasts) << what;
    if (toasts == 0) continue;
    EXPECT_TRUE(shell.windows.at("toast-overlay").visible) << what;
    const auto last = json::parse(shell.events.back().second);
    EXPECT_EQ(last.at("sender_name"), "Ann") << what;
    EXPECT_EQ(last.at("content"), "there") << what;
    if (toasts == 2) {  // two toasts, not one replaced
      EXPECT_NE(json::parse(shell.events.front().second).at("id"), last.at("id")) << what;
    }
  }
}

TEST_F(Host, ANotificationTheServiceRefusesIsAnError) {
  shell_.notification_error = "the service refused";
  auto refused = call("show_notification", {{"title", "t"}, {"body", "b"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "the service refused");
  EXPECT_FALSE(shell_.has_window("toast-overlay"));
}

TEST_F(Host, ToastWithoutAMonitorCreatesNothing) {
  shell_.monitor.reset();
  const json toast{{"id", "1"}, {"senderName", "Ann"}, {"content", "hi"}, {"chatId", "7"}};
  EXPECT_EQ(call("show_themed_toast", toast).error(), "No primary monitor");
  EXPECT_FALSE(shell_.has_window("toast-overlay"));
}

TEST_F(Host, SecondLaunchBringsTheWindowForwardAndPassesTheLink) {
  const std::pair<std::vector<std::string>, std::optional<std::string>> cases[] = {
      {{"kova-desktop"}, std::nullopt},
      {{"kova-desktop", "kova://hot"}, R"("kova://hot")"},
      {{"kova-desktop", "/home/a/file.txt"}, R"("/home/a/file.txt")"},
      {{"kova-desktop", "kova://a", "kova://ignored"}, R"("kova://a")"},
  };
  for (const auto& [args, event] : cases) {
    shell_.events.clear();
    shell_.hide_window("main");
    on_second_launch(shell_, args, "/");
    EXPECT_TRUE(shell_.windows["main"].visible);
    EXPECT_TRUE(shell_.windows["main"].focused);
    if (event) {
      ASSERT_EQ(shell_.events.size(), 1u);
      EXPECT_EQ(shell_.events[0], std::make_pair(std::string("deep-link"), *event));
    } else {
      EXPECT_TRUE(shell_.events.empty());
    }
  }
}

// Which paths pass is checked against the declared rule in host_contract_test.cpp.
TEST_F(Host, OpenChatBringsTheMainWindowToAnApplicationPath) {
  for (const char* path : {"/g/night-owls/chat/12", "/profile#42"}) {
    shell_.events.clear();
    shell_.hide_window("main");
    ASSERT_TRUE(call("open_chat", {{"path", path}}).ok()) << path;
    EXPECT_TRUE(shell_.windows["main"].visible);
    EXPECT_TRUE(shell_.windows["main"].focused);
    ASSERT_EQ(shell_.events.size(), 1u);
    EXPECT_EQ(shell_.events[0], std::make_pair(std::string("deep-link"), json(std::string("kova://app") + path).dump()));
  }

  shell_.events.clear();
  shell_.hide_window("main");
  auto refused = call("open_chat", {{"path", "//evil.example/x"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("`path`"), std::string::npos) << refused.error();
  EXPECT_TRUE(shell_.events.empty());
  EXPECT_FALSE(shell_.windows["main"].visible);

  shell_.windows.clear();
  EXPECT_EQ(call("open_chat", {{"path", "/hot"}}).error(), "Window not found");
}

TEST(ChatWindowPlacement, BesideTheMainWindowsRightEdgeAndOnTheMonitor) {
  using shell::Monitor;
  using shell::WindowPlacement;
  const auto at = [](std::int32_t x, std::int32_t y, std::uint32_t width) {
    WindowPlacement p;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = 800;
    return p;
  };
  const std::optional<Monitor> full_hd = Monitor{1920, 1080, 1.0};
  const std::tuple<WindowPlacement, std::optional<Monitor>, std::pair<int, int>> cases[] = {
      {at(100, 50, 1280), full_hd, {960, 150}},  // 100 + 1280 - 400 - 20, 50 + 100
      {at(1000, 50, 1280), full_hd, {1520, 150}},  // past the right edge: flush with it
      {at(-900, -500, 1280), full_hd, {0, 0}},  // above and left of the screen
      {at(100, 900, 1280), full_hd, {960, 480}},  // past the bottom edge
      {at(200, 100, 2560), Monitor{3840, 2160, 2.0}, {960, 150}},  // physical in, logical out
      {at(0, 0, 300), Monitor{300, 400, 1.0}, {0, 0}},  // a monitor smaller than the window
      {at(100, 50, 1280), Monitor{1920, 1080, std::nan("")}, {960, 150}},  // a nonsense scale counts as 1
      {at(0, 0, 0), std::nullopt, {-420, 100}},  // nothing to keep it on
      {at(std::numeric_limits<std::int32_t>::max(), 0, std::numeric_limits<std::uint32_t>::max()), std::nullopt,
       {std::numeric_limits<int>::max(), 100}},
  };
  for (const auto& [main, monitor, expected] : cases) {
    EXPECT_EQ(chat_window_position(main, monitor), expected) << main.x << "," << main.y << " " << main.width;
  }
}

// Which chat ids pass is checked against the declared rule in host_contract_test.cpp.
TEST_F(Host, ChatWindowOpensOncePerChatAndComesForwardAfterwards) {
  ASSERT_TRUE(call("open_chat_window", {{"chatId", "1234567890123456789"}}).ok());
  const auto& chat = shell_.windows.at("chat-1234567890123456789");
  EXPECT_EQ(chat.config.page, "chat/1234567890123456789");
  EXPECT_EQ(chat.config.title, "KOVA");
  EXPECT_EQ(std::make_pair(chat.config.width, chat.config.height), std::make_pair(400.0, 600.0));
  EXPECT_TRUE(chat.config.decorations);
  EXPECT_TRUE(chat.config.resizable);
  EXPECT_FALSE(chat.config.transparent);
  EXPECT_FALSE(chat.config.skip_taskbar);
  EXPECT_TRUE(chat.visible);
  EXPECT_TRUE(chat.focused);
  // the in-memory main window sits at 0,0 with no size: the pop-out keeps to the screen
  EXPECT_EQ(chat.config.x, 0);
  EXPECT_EQ(chat.config.y, 100);

  shell_.hide_window("chat-1234567890123456789");
  ASSERT_TRUE(call("open_chat_window", {{"chatId", "1234567890123456789"}}).ok());
  EXPECT_TRUE(shell_.windows.at("chat-1234567890123456789").visible);
  EXPECT_TRUE(shell_.windows.at("chat-1234567890123456789").focused);
  ASSERT_TRUE(call("open_chat_window", {{"chatId", "7"}}).ok());
  EXPECT_EQ(shell_.window_labels(), (std::vector<std::string>{"chat-1234567890123456789", "chat-7", "main"}));
}

TEST(ChatWindows, OnlyPopOutChatLabelsCloseForGood) {
  for (const auto& [label, pop_out] : {std::pair{"chat-42", true}, {"chat-", false}, {"chat", false},
                                       {"main", false}, {"toast-overlay", false}, {"chatroom", false}}) {
    EXPECT_EQ(is_chat_window(label), pop_out) << label;
  }
}

TEST_F(Host, ShortcutTogglesOnPressOnly) {
  register_toggle_shortcut(shell_);
  auto& press = shell_.shortcuts.at("Ctrl+Shift+L");
  press(shell::ShortcutState::released);
  EXPECT_TRUE(shell_.windows["main"].visible);
  press(shell::ShortcutState::pressed);
  EXPECT_FALSE(shell_.windows["main"].visible);
  press(shell::ShortcutState::pressed);
  EXPECT_TRUE(shell_.windows["main"].visible);
  EXPECT_TRUE(shell_.windows["main"].focused);
  // a minimised window is not on screen: the first press after it went away shows it
  (void)shell_.minimize_window("main");
  press(shell::ShortcutState::pressed);
  EXPECT_TRUE(shell_.windows["main"].visible);
  EXPECT_FALSE(shell_.windows["main"].minimized);
  EXPECT_TRUE(shell_.windows["main"].focused);
}

TEST_F(Host, ShortcutHeldElsewhereIsNotAFailure) {
  shell_.held_shortcuts = {"Ctrl+Shift+L"};
  register_toggle_shortcut(shell_);
  EXPECT_TRUE(shell_.shortcuts.empty());
}

}  // namespace
}  // namespace kova
