/*
 * Asks GIO to launch a URI and reports the outcome as a Status; the GError is freed after its
 * message is used.
 */
#include "shell/gtk/default_handler.h"

#include <gio/gio.h>

namespace kova::shell::gtk {

Status open_in_default_handler(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
  Status failed = fail(error->message);
  g_error_free(error);
  return failed;
}

}  // namespace kova::shell::gtk
