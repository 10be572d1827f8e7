#pragma once
// The asset table compiled into the program: every file of the interface's
// build, Brotli-compressed, keyed by an absolute path beginning with "/".
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace kova::shell {

struct Asset {
  std::string_view path;
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const Asset> assets) : assets_(assets) {}
  const Asset* find(std::string_view path) const;
  // The request path's asset under the fallback rules: "" and "/" mean
  // "/index.html", a trailing "/" gets "index.html", then the path itself,
  // + ".html", + "/index.html", and finally the main page.
  const Asset* resolve(std::string_view request_path) const;
  std::span<const Asset> all() const { return assets_; }

 private:
  std::span<const Asset> assets_;
};

// Percent-decodes a URL path; nullopt for a malformed escape.
std::optional<std::string> percent_decode(std::string_view path);
std::string_view content_type_for(std::string_view path);
Result<std::string> decompress(const Asset& asset);

}  // namespace kova::shell
