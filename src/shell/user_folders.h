#pragma once
// The per-user folders, where the desktop keeps them (the backend knows).
#include <filesystem>
#include <string_view>

namespace kova::shell {

// The per-user application-data folder of `identifier`: $XDG_DATA_HOME/<identifier> on Linux.
std::filesystem::path app_data_folder(std::string_view identifier);

}  // namespace kova::shell
