// Camera and microphone requests of a real web view (WebKit's stand-in devices) reach the host's
// dialog, which the test answers as a user would, by clicking its buttons. Needs a display: ctest
// runs it under its own Xvfb.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "shell/gtk/media_permissions.h"
#include "shell/window_texts.h"

namespace kova::shell::gtk {
namespace {

// ask() writes the state of request number n into the page's title: "n waiting", "n granted <kinds>"
// or "n refused <error name>".
constexpr const char* kPage = R"html(<!doctype html><title>ready</title><script>
function ask(n, constraints) {
  document.title = n + ' waiting';
  navigator.mediaDevices.getUserMedia(constraints).then(
    (stream) => {
      document.title = n + ' granted ' + stream.getTracks().map((track) => track.kind).sort().join(',');
      stream.getTracks().forEach((track) => track.stop());
    },
    (error) => { document.title = n + ' refused ' + error.name; });
}
</script>)html";

// Runs the main loop until `done` holds or ten seconds pass; tells which.
bool spin_until(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The host's permission dialog titled `title` while it is on screen.
GtkDialog* open_dialog(const std::string& title) {
  GList* windows = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* item = windows; item; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    const char* shown = gtk_window_get_title(window);
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window)) && shown &&
        shown == title) {
      found = GTK_DIALOG(window);
    }
  }
  g_list_free(windows);
  return found;
}

std::string text_of(GtkDialog* dialog, const char* property) {
  gchar* text = nullptr;
  g_object_get(dialog, property, &text, nullptr);
  std::string question = text ? text : "";
  g_free(text);
  return question;
}

std::string question_of(GtkDialog* dialog) { return text_of(dialog, "text"); }

// The labels of the dialog's buttons for denying and allowing, with their access keys.
std::pair<std::string, std::string> buttons_of(GtkDialog* dialog) {
  const auto label = [dialog](int response) {
    return std::string(gtk_button_get_label(GTK_BUTTON(gtk_dialog_get_widget_for_response(dialog, response))));
  };
  return {label(GTK_RESPONSE_REJECT), label(GTK_RESPONSE_ACCEPT)};
}

class MediaPermissions : public ::testing::Test {
 protected:
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  int asked = 0;
  shell::WindowTexts texts;  // the words the dialog asks in, read each time it asks

  void SetUp() override {
    setenv("KOVA_MOCK_MEDIA", "1", 1);
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    enable_media(view, &texts);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    // a secure origin, as the program's own pages have
    webkit_web_view_load_html(view, kPage, "https://kova.test/");
    ASSERT_TRUE(spin_until([&] { return title() == "ready" && !webkit_web_view_is_loading(view); }));
  }

  void TearDown() override {
    if (window) gtk_widget_destroy(window);
  }

  GtkDialog* shown_dialog() const { return open_dialog(texts.media.title); }

  std::string title() const {
    const char* text = webkit_web_view_get_title(view);
    return text ? text : "";
  }

  // The state of the latest request, without its number: "waiting", "granted ..." or "refused ...".
  std::string outcome() const {
    const std::string prefix = std::to_string(asked) + " ";
    const auto text = title();
    return text.starts_with(prefix) ? text.substr(prefix.size()) : "not asked";
  }

  // The page asks for the devices; returns once the host has answered or put up its dialog.
  void ask(const char* constraints) {
    const std::string script = "ask(" + std::to_string(++asked) + ", " + constraints + ")";
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(spin_until([&] { return shown_dialog() || (outcome() != "waiting" && outcome() != "not asked"); }))
        << "neither an answer nor a dialog; the page says " << title();
  }

  // Clicks the dialog's button for `response` and waits for the page to hear the outcome.
  std::string answer_dialog(int response) {
    GtkDialog* dialog = shown_dialog();
    if (!dialog) return "no dialog";
    gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(dialog, response)));
    // the dialog can be up before the page's "waiting" title has reached this process
    EXPECT_TRUE(spin_until([&] { return outcome() != "waiting" && outcome() != "not asked"; }));
    EXPECT_EQ(shown_dialog(), nullptr);
    return outcome();
  }
};

// One run of the program: each device is asked about once, and the answer holds until the end.
TEST_F(MediaPermissions, AsksOnceAndHoldsTheAnswerForTheRun) {
  ask("{audio: true}");
  GtkDialog* dialog = shown_dialog();
  ASSERT_NE(dialog, nullptr) << "the page heard " << outcome() << " without the user being asked";
  EXPECT_EQ(question_of(dialog), "Allow KOVA to use your microphone?");
  // nothing is granted while the question is open
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(outcome(), "waiting");
  EXPECT_EQ(answer_dialog(GTK_RESPONSE_REJECT), "refused NotAllowedError");

  // the denial holds: no second question, the page is refused at once
  ask("{audio: true}");
  EXPECT_EQ(shown_dialog(), nullptr);
  EXPECT_EQ(outcome(), "refused NotAllowedError");

  // the camera is a question of its own; allowed, the page gets it
  ask("{video: true}");
  dialog = shown_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(question_of(dialog), "Allow KOVA to use your camera?");
  EXPECT_EQ(answer_dialog(GTK_RESPONSE_ACCEPT), "granted video");

  ask("{video: true}");
  EXPECT_EQ(shown_dialog(), nullptr);
  EXPECT_EQ(outcome(), "granted video");

  // both at once: the denied microphone refuses the request, without asking again
  ask("{audio: true, video: true}");
  EXPECT_EQ(shown_dialog(), nullptr);
  EXPECT_EQ(outcome(), "refused NotAllowedError");
}

// The page's language reaches a question put after it arrived: whole sentences for the device set,
// the title and the buttons with their access keys.
TEST_F(MediaPermissions, AsksInTheWordsThePageHandedOver) {
  texts.media.title = "KOVA: Kamera, Mikrofon und Bildschirm";
  texts.media.deny = "Ablehnen";
  texts.media.allow = "Zulassen";
  texts.media.microphone_and_camera = {"Darf KOVA dein Mikrofon und deine Kamera verwenden?",
                                       "Ein Anruf möchte dein Mikrofon und deine Kamera verwenden."};
  ask("{audio: true, video: true}");
  GtkDialog* dialog = shown_dialog();
  ASSERT_NE(dialog, nullptr) << "the page heard " << outcome();
  EXPECT_EQ(question_of(dialog), "Darf KOVA dein Mikrofon und deine Kamera verwenden?");
  EXPECT_EQ(text_of(dialog, "secondary-text"), "Ein Anruf möchte dein Mikrofon und deine Kamera verwenden.");
  EXPECT_EQ(buttons_of(dialog), std::make_pair(std::string("_Ablehnen"), std::string("_Zulassen")));
  EXPECT_EQ(answer_dialog(GTK_RESPONSE_ACCEPT), "granted audio,video");
}

}  // namespace
}  // namespace kova::shell::gtk
