#pragma once
// The web view's right-click menu: WebKit's proposal trimmed to what suits an
// application window (see context_menu_choice.h), its items labelled in the
// page's language. Main thread only.
typedef struct _WebKitWebView WebKitWebView;

namespace kova::shell {
struct WindowTexts;
}

namespace kova::shell::gtk {

// `texts` outlives the view and is read each time a menu opens.
void trim_context_menu(WebKitWebView* view, const WindowTexts* texts);

}  // namespace kova::shell::gtk
