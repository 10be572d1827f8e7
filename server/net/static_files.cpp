/*
 * Turns a URL path into file content plus a content type. The path is percent-decoded, joined to
 * the resolved root and resolved again, and the outcome is served only when it still lies under
 * the root and is a regular file. Otherwise index.html is tried, and the result is empty if that
 * cannot be opened.
 */
#include "net/static_files.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

namespace kova::net {
namespace {

std::string content_type_for(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"}, {".svg", "image/svg+xml"}, {".png", "image/png"},
      {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".gif", "image/gif"}, {".webp", "image/webp"},
      {".ico", "image/x-icon"}, {".woff", "font/woff"}, {".woff2", "font/woff2"}, {".ttf", "font/ttf"},
      {".mp3", "audio/mpeg"}, {".ogg", "audio/ogg"}, {".wav", "audio/wav"}, {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
  };
  // The lookup is case-sensitive: ".PNG" goes out as application/octet-stream.
  const auto found = types.find(file.extension().string());
  return found == types.end() ? "application/octet-stream" : found->second;
}

std::optional<StaticFile> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return StaticFile{std::move(content), content_type_for(file)};
}

std::string percent_decoded(std::string_view path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    // Both digits are checked first, so stoi cannot throw; a cut-off "%4" stays as it is. Decoding
    // is a single pass: "%2541" becomes "%41", not "A".
    if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(path.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
      continue;
    }
    out.push_back(path[i]);
  }
  return out;
}

bool inside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
  // For root "/ui" and candidate "/uix/a" this gives "../uix/a", which is rejected where a plain
  // prefix test would accept it.
  const auto relative = candidate.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::optional<StaticFile> find_static_file(const std::filesystem::path& root, std::string_view path) {
  std::error_code ec;
  const auto base = std::filesystem::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  const auto decoded = percent_decoded(path);
  if (decoded.find('\0') == std::string::npos) {
    // relative_path drops the leading slash, since joining "/app.js" as it stands would replace
    // base. Resolving follows symlinks, so inside() judges a link by its target.
    const auto candidate = std::filesystem::weakly_canonical(base / std::filesystem::path(decoded).relative_path(), ec);
    if (!ec && inside(base, candidate) && std::filesystem::is_regular_file(candidate, ec)) return read_file(candidate);
  }
  return read_file(base / "index.html");
}

}  // namespace kova::net
