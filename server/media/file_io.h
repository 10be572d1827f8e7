#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kova::media {

// Writes the bytes beside the path and renames them into place, so a reader never sees half.
void write_whole_file(const std::filesystem::path& path, std::string_view bytes);
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace kova::media
