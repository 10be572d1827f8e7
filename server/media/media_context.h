#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/media_folder.h"
#include "store/database.h"

namespace kova::media {

// What the media port's handlers work with. Used on the media port's own thread only, with a
// database connection of its own.
struct MediaContext {
  store::Database& db;
  MediaFolder folder;
  std::function<int64_t()> clock;
  // Hands a completely uploaded video to the processor (off the network thread).
  std::function<void(int64_t file)> process_video;
  // Pages that may read the answers to their uploads: the API origins and the desktop program's.
  std::vector<std::string> page_origins;
  std::string base;  // https://127.0.0.1:<media port>
  std::string account_hash = "local";

  int64_t now() const { return clock(); }
};

}  // namespace kova::media
