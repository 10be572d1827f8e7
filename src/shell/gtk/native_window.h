#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "shell/gtk/page_recovery.h"

namespace kova::shell::gtk {

class GtkShell;

// One top-level window with its web view. Lives on the main thread.
struct NativeWindow {
  GtkShell* shell = nullptr;
  std::string label;
  GtkWidget* window = nullptr;  // owned by GTK's toplevel list; destroyed in ~GtkShell
  WebKitWebView* view = nullptr;
  int prev_x = 0;  // last position while not maximised
  int prev_y = 0;
  // Where the primary button last went down on the page (root coordinates): a move the page asks
  // for once the pointer has travelled keeps that spot under the pointer.
  std::optional<GdkPoint> press;
  // Where nothing carries out maximising, the shell maximises by itself: the frame to restore.
  std::optional<GdkRectangle> restore_frame;
  PageRecovery recovery;  // whether the page comes back after its web process ended
};

}  // namespace kova::shell::gtk
