/*
 * Decides whether a page may use the microphone, the camera or the screen. enable_media switches
 * capture on for a view and connects the permission handler, which reduces each request to a list
 * of devices and looks for earlier answers. A dialog appears only if no device was denied and at
 * least one has no answer yet; its response is stored per device and settles the request. The
 * answers are shared by all views and last as long as the process.
 */
#include "shell/gtk/media_permissions.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/log.h"
#include "shell/window_texts.h"

namespace kova::shell::gtk {
namespace {

enum class Device { microphone, camera, screen };

// The user's answers of this run, by device: a denial is as lasting as a grant.
std::map<Device, bool> &answers() {
  // Needs no lock, because the permission and dialog handlers both run on the GTK main thread.
  static std::map<Device, bool> remembered;
  return remembered;
}

std::vector<Device> devices_of(WebKitUserMediaPermissionRequest *request) {
  std::vector<Device> devices;
  // The screen is returned alone, so a list of two can only be microphone and camera, which
  // question_for relies on.
  if (webkit_user_media_permission_is_for_display_device(request)) {
    devices.push_back(Device::screen);
    return devices;
  }
  if (webkit_user_media_permission_is_for_audio_device(request))
    devices.push_back(Device::microphone);
  if (webkit_user_media_permission_is_for_video_device(request))
    devices.push_back(Device::camera);
  return devices;
}

// The devices' names for the log, which stays English.
std::string what(const std::vector<Device> &devices) {
  static const std::map<Device, std::string> names{
      {Device::microphone, "microphone"},
      {Device::camera, "camera"},
      {Device::screen, "screen"}};
  std::string text;
  for (size_t i = 0; i < devices.size(); ++i) {
    if (i > 0)
      text += " and ";
    text += names.at(devices[i]);
  }
  return text;
}

// Allowed or denied when every device already has an answer; none when the user
// must be asked.
std::optional<bool> remembered(const std::vector<Device> &devices) {
  // One denial settles the whole request at once. With the microphone allowed and the camera
  // unanswered, the loop ends with all_allowed false and the user is asked about both. An empty
  // list would count as allowed, so the caller must sort it out beforehand.
  bool all_allowed = true;
  for (const Device device : devices) {
    const auto found = answers().find(device);
    if (found != answers().end() && !found->second)
      return false;
    if (found == answers().end())
      all_allowed = false;
  }
  if (all_allowed)
    return true;
  return std::nullopt;
}

void answer(WebKitPermissionRequest *request, bool allow) {
  if (allow) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
}

struct PendingRequest {
  WebKitPermissionRequest *request;
  std::vector<Device> devices;
};

// Writes one answer for every device in the request, over earlier ones: if the microphone was
// allowed before and the user now denies microphone and camera together, both are denied from here
// on.
void on_dialog_response(GtkDialog *dialog, int response, gpointer data) {
  auto *pending = static_cast<PendingRequest *>(data);
  // Closing the window gives a response other than accept, and so a denial.
  const bool allow = response == GTK_RESPONSE_ACCEPT;
  for (const Device device : pending->devices)
    answers()[device] = allow;
  log::info(std::string(allow ? "Allowed " : "Denied ") +
            what(pending->devices) + " for this session");
  answer(pending->request, allow);
  // Gives back the reference taken in ask(), only after the request has its answer.
  g_object_unref(pending->request);
  delete pending;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Whole sentences per set of devices: a language joins names in its own way.
const MediaQuestion &question_for(const std::vector<Device> &devices,
                                  const MediaPermissionTexts &texts) {
  // The size is tested first, because front() alone would show the microphone's question for a
  // request that also wants the camera. The list must not be empty.
  if (devices.size() > 1)
    return texts.microphone_and_camera;
  if (devices.front() == Device::screen)
    return texts.screen;
  return devices.front() == Device::camera ? texts.camera : texts.microphone;
}

void ask(WebKitWebView *view, WebKitPermissionRequest *request,
         std::vector<Device> devices, const MediaPermissionTexts &texts) {
  GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // For a view outside any window, GTK returns the topmost widget it finds, which is not a window,
  // so the dialog then gets no parent.
  GtkWindow *parent =
      gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  const MediaQuestion &question = question_for(devices, texts);
  // The texts are passed as arguments to "%s", so a percent sign in a translation is not read as a
  // format.
  GtkWidget *dialog = gtk_message_dialog_new(
      parent,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL |
                                  GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.question.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           question.detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), texts.title.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog),
                         with_access_key(texts.deny).c_str(),
                         GTK_RESPONSE_REJECT,
                         with_access_key(texts.allow).c_str(),
                         GTK_RESPONSE_ACCEPT, nullptr);
  // closing the dialog without choosing denies
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  // The dialog is answered after this function has returned, so the request needs a reference of
  // its own until then.
  auto *pending = new PendingRequest{
      WEBKIT_PERMISSION_REQUEST(g_object_ref(request)), std::move(devices)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), pending);
  // Reads the list from pending, since devices was moved from above.
  log::info("Asking the user for the " + what(pending->devices));
  gtk_widget_show_all(dialog);
}

gboolean on_permission_request(WebKitWebView *view,
                               WebKitPermissionRequest *request,
                               gpointer texts) {
  // the list of devices names them only after the user allowed a camera or
  // microphone this run
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    // An empty optional does not equal true, so a device nobody was asked about counts as not
    // allowed.
    const bool any_allowed = remembered({Device::microphone}) == true ||
                             remembered({Device::camera}) == true;
    answer(request, any_allowed);
    return TRUE;
  }
  // FALSE leaves other kinds of request to WebKit's default handling.
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request))
    return FALSE;
  auto devices = devices_of(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  // Must stay ahead of remembered(), which would allow an empty list.
  if (devices.empty()) {
    answer(request, false);
    return TRUE;
  }
  // Tests whether an answer exists, not what it is: a remembered denial also enters here and is
  // passed on without a dialog.
  if (const auto known = remembered(devices)) {
    answer(request, *known);
    return TRUE;
  }
  ask(view, request, std::move(devices),
      static_cast<const WindowTexts *>(texts)->media);
  return TRUE;
}

} // namespace

// The dash is part of the prefix: "chat-7" matches, "chat" does not.
bool shows_calls(std::string_view window_label) {
  return window_label == "main" || window_label.starts_with("chat-");
}

// The handler keeps the plain texts pointer, so the texts must outlive the view. The const_cast
// only fits the signal's untyped argument; the handler casts back to const.
void enable_media(WebKitWebView *view, const WindowTexts *texts) {
  WebKitSettings *settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webrtc(settings, TRUE);
  const char *mock = std::getenv("KOVA_MOCK_MEDIA");
  // Only the exact value 1 turns on WebKit's mock capture devices.
  if (mock != nullptr && std::string_view(mock) == "1")
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  g_signal_connect(view, "permission-request",
                   G_CALLBACK(on_permission_request),
                   const_cast<WindowTexts *>(texts));
}

} // namespace kova::shell::gtk
