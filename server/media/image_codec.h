#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

// Images through libvips: what an upload really is (never what it claims), and resized variants.
namespace kova::media {

struct ImageFacts {
  std::string type;  // "image/png", "image/jpeg", "image/gif" or "image/webp"
  int64_t width = 0;
  int64_t height = 0;
  bool animated = false;
};

struct EncodedImage {
  std::string bytes;
  std::string type;
};

// Once per process, before any other call.
void start_image_library();
// Decodes the whole first frame; a readable refusal when the bytes are no PNG, JPEG, GIF or WebP.
std::variant<ImageFacts, std::string> inspect_image(std::string_view bytes);
// The image scaled down (never up) to fit max_side × max_side, in the original's format (a still
// GIF becomes PNG); empty bytes when the original cannot be read.
EncodedImage fit_within(const std::filesystem::path& original, const std::string& type, int max_side);
// A picture of our own: a diagonal gradient between two colours with a caption, as JPEG.
std::string gradient_picture(int width, int height, uint32_t from_rgb, uint32_t to_rgb, const std::string& caption);

}  // namespace kova::media
