/*
 * Asks the session bus whether a name is in use or could be started. Both questions go through
 * ask_bus, which turns a missing bus, a timeout and an error into null, and the callers read null
 * as no.
 */
#include "shell/gtk/session_bus.h"

#include <gio/gio.h>

#include <cstdlib>
#include <cstring>

#include "shell/gtk/gobject_ptr.h"

namespace kova::shell::gtk {
namespace {

constexpr int kAnswerLimitMs = 100;

// The bus's answer to one of its own methods, or null when there is no bus,
// no answer in time, or an error.
GVariant* ask_bus(const char* method, GVariant* parameters, const GVariantType* reply_type) {
  // Without an address GLib might try to launch a bus, so the question ends here.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    // Parameters arrive as a floating reference that the call would have consumed; on this path
    // they are sunk and released by hand.
    if (parameters != nullptr) g_variant_unref(g_variant_ref_sink(parameters));
    return nullptr;
  }
  GError* error = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) {
    g_clear_error(&error);
    if (parameters != nullptr) g_variant_unref(g_variant_ref_sink(parameters));
    return nullptr;
  }
  // The limit covers this call alone, so a name that needs both questions can take twice as long.
  GVariant* reply = g_dbus_connection_call_sync(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", method, parameters, reply_type,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerLimitMs, nullptr, &error);
  g_clear_error(&error);
  return reply;
}

bool activatable(const char* name) {
  GVariant* reply = ask_bus("ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"));
  if (reply == nullptr) return false;
  GVariantIter* names = nullptr;
  g_variant_get(reply, "(as)", &names);
  bool found = false;
  // The &s format lends a pointer into the reply, so the string is not freed and the reply must
  // outlive the loop.
  const char* each = nullptr;
  while (!found && g_variant_iter_next(names, "&s", &each)) found = std::strcmp(each, name) == 0;
  g_variant_iter_free(names);
  g_variant_unref(reply);
  return found;
}

}  // namespace

bool session_bus_name_owned(const char* name) {
  GVariant* reply = ask_bus("NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"));
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// A service that is not running yet still counts when the bus can start it; that list is fetched
// only if nobody owns the name.
bool session_bus_name_available(const char* name) { return session_bus_name_owned(name) || activatable(name); }

}  // namespace kova::shell::gtk
