#pragma once
// Questions to the desktop session's message bus that must never stall
// the main loop: no bus is autolaunched, and an answer is awaited for 100 ms at most.

namespace kova::shell::gtk {

// True when a session bus runs and some client owns `name` on it.
bool session_bus_name_owned(const char* name);

// True when `name` is owned, or the bus would start its service on the first
// call (a notification daemon started on demand).
bool session_bus_name_available(const char* name);

}  // namespace kova::shell::gtk
