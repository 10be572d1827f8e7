#pragma once

#include <string>
#include <string_view>

// Where the media services deliver a file's parts, as the records the clients read name them.
namespace kova::media {

inline std::string video_thumbnail_address(std::string_view media_base, std::string_view host_id) {
  return std::string(media_base) + "/video/" + std::string(host_id) + "/thumbnail.jpg";
}

}  // namespace kova::media
