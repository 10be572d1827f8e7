/*
 * Moves whole files between memory and disk; a file that cannot be opened for reading comes back
 * as nullopt.
 */
#include "media/file_io.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kova::media {

void write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  auto partial = path;
  partial += ".tmp";
  {
    // The inner scope closes the stream, and so flushes it, before the rename; trunc discards
    // whatever an interrupted write left under the temporary name.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + partial.string());
  }
  std::filesystem::rename(partial, path);
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kova::media
