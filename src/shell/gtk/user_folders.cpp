// The per-user folders GLib names after the XDG base-directory rules.
#include "shell/user_folders.h"

#include <glib.h>

namespace kova::shell {

std::filesystem::path app_data_folder(std::string_view identifier) {
  return std::filesystem::path(g_get_user_data_dir()) / std::string(identifier);
}

}  // namespace kova::shell
