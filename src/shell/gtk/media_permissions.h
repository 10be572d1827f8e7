#pragma once
// Camera, microphone and screen capture in the web view: media streams and
// WebRTC are turned on for the windows that show calls, and the pages' requests
// are put to the user in a dialog. An answer holds for the rest of the run;
// nothing is granted without one. Main thread only.
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace kova::shell {
struct WindowTexts;
}

namespace kova::shell::gtk {

// The main window and the pop-out chat windows hold the chat view and its
// calls; the overlay does not.
bool shows_calls(std::string_view window_label);

// Turns media streams and WebRTC on for `view` and answers its permission
// requests, asking in the words of `texts` (which outlives the view and is read
// each time a question is put). With KOVA_MOCK_MEDIA=1 the view gets WebKit's stand-in camera and
// microphone (for tests on machines without devices).
void enable_media(WebKitWebView *view, const WindowTexts *texts);

} // namespace kova::shell::gtk
