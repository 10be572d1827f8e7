/*
 * Clears out media folders by checking their names against the ids the caller still knows.
 */
#include "media/media_folder.h"

#include <charconv>

namespace kova::media {

void MediaFolder::sweep(const std::function<bool(int64_t)>& file_exists) const {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) {
    const auto name = entry.path().filename().string();
    int64_t id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    // Only a name that is a number to its last character counts: "42" is looked up, "42.old" is
    // left alone.
    if (error != std::errc() || end != name.data() + name.size()) continue;
    if (!file_exists(id)) std::filesystem::remove_all(entry.path(), ec);
  }
}

}  // namespace kova::media
