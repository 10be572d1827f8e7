/*
 * Turns a request path into the bytes and content type of a compiled-in asset. A request goes
 * through percent_decode, then AssetTable::resolve, and the asset found supplies both decompress
 * and content_type_for. Lookups return pointers into the array behind the table's span, so they
 * stay valid as long as that array does. Nothing is cached: a decompress call builds a new string.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>

namespace kova::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const Asset* AssetTable::find(std::string_view path) const {
  const auto it = std::find_if(assets_.begin(), assets_.end(), [&](const Asset& a) { return a.path == path; });
  return it == assets_.end() ? nullptr : &*it;
}

const Asset* AssetTable::resolve(std::string_view request_path) const {
  std::string path(request_path);
  if (path.empty() || path == "/") path = "/index.html";
  if (path.back() == '/') path += "index.html";
  // "/about" is tried as "/about", "/about.html", "/about/index.html" and then "/index.html", so
  // nullptr means that the main page is missing too.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    if (const Asset* asset = find(candidate)) return asset;
  }
  return nullptr;
}

std::optional<std::string> percent_decode(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    // Both digits must exist: "a%4" has i = 1 and size 3, so 1 + 2 >= 3 refuses it, while "%41"
    // passes and gives "A".
    if (i + 2 >= path.size()) return std::nullopt;
    const int hi = hex_value(path[i + 1]);
    const int lo = hex_value(path[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string_view content_type_for(std::string_view path) {
  struct Type {
    std::string_view extension;
    std::string_view mime;
  };
  static constexpr Type types[] = {
      {".html", "text/html"},          {".js", "text/javascript"},      {".mjs", "text/javascript"},
      {".css", "text/css"},            {".json", "application/json"},   {".svg", "image/svg+xml"},
      {".png", "image/png"},           {".jpg", "image/jpeg"},          {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},           {".webp", "image/webp"},         {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},            {".otf", "font/otf"},            {".woff", "font/woff"},
      {".woff2", "font/woff2"},        {".mp3", "audio/mpeg"},          {".ogg", "audio/ogg"},
      {".wasm", "application/wasm"},   {".txt", "text/plain"},          {".scml", "application/xml"},
      {".map", "application/json"},
  };
  for (const auto& t : types) {
    if (path.ends_with(t.extension)) return t.mime;
  }
  return "application/octet-stream";
}

Result<std::string> decompress(const Asset& asset) {
  std::string out(asset.size, '\0');
  // The decoder reads this as the buffer's capacity and overwrites it with the count written. A
  // longer stream fails by status, a shorter one by the size comparison.
  std::size_t decoded = out.size();
  const auto status = BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &decoded,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) {
    return fail("asset " + std::string(asset.path) + " is corrupt");
  }
  return out;
}

}  // namespace kova::shell
