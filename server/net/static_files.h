#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kova::net {

struct StaticFile {
  std::string content;
  std::string content_type;
};

// Finds the file for a GET path below root. Paths that name no file fall back
// to index.html so the interface's own paths load the page; paths that would
// leave root find nothing.
std::optional<StaticFile> find_static_file(const std::filesystem::path& root, std::string_view path);

}  // namespace kova::net
