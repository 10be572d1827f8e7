/*
 * Asks the session bus whether a name has an owner, blocking the caller; every failure along the
 * way reads as "not owned".
 */
#include "shell/session_bus.h"

#include <gio/gio.h>

#include <cstdlib>

#include "shell/gtk/gobject_ptr.h"

namespace kova::shell {

bool session_bus_name_owned(const char* name) {
  // Answers before GLib can look for or launch a bus on its own.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return false;
  GError* error = nullptr;
  gtk::GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  // Waits at most 100 milliseconds. A reply of another type than "(b)" counts as an error, so the
  // unpacking below can rely on it.
  GVariant* reply = g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 100, nullptr, &error);
  if (reply == nullptr) {
    g_clear_error(&error);
    return false;
  }
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

}  // namespace kova::shell
