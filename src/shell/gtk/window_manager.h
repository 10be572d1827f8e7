#pragma once
// What the window manager carries out. On a bare X server there is none: a request to maximise
// or minimise a window changes nothing, so the shell does it another way. Kept apart because
// the X11 headers define names (Status, None, Bool) the rest of the backend uses.

namespace kova::shell::gtk {

// Whether a window manager carries out the window state `hint` (an EWMH _NET_WM_STATE atom such
// as "_NET_WM_STATE_HIDDEN"); true on other windowing systems, whose compositor manages windows.
bool window_manager_supports(const char* hint);

}  // namespace kova::shell::gtk
