#include "shell/gtk/window_manager.h"

#include <gdk/gdkx.h>

namespace kova::shell::gtk {

// GDK asks the window manager's check window each time, so one that starts later is seen.
bool window_manager_supports(const char* hint) {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr || !GDK_IS_X11_SCREEN(screen)) return true;
  return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string(hint));
}

}  // namespace kova::shell::gtk
