/*
 * Wraps libvips to judge uploaded bytes, make reduced copies and draw captioned gradients. Images
 * and buffers that libvips hands out go straight into unique_ptr owners, so every early return
 * releases them. Failed libvips calls after start-up do not throw: they become a refusal text, an
 * empty result or the picture without its caption. The error text is cleared on those paths
 * because libvips gathers it in one process-wide buffer that would otherwise keep growing.
 */
#include "media/image_codec.h"

#include <vips/vips.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace kova::media {
namespace {

// Decoding more pixels than this is refused before it starts (a small file can claim huge sides).
constexpr int64_t kMaxPixels = 100'000'000;

struct ImageUnref {
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<VipsImage, ImageUnref>;

struct BufferFree {
  void operator()(void* buffer) const { g_free(buffer); }
};

struct Loader {
  const char* name;
  const char* type;
};
// The list of accepted formats, keyed by libvips loader class. GIF has two entries because the
// loader's name depends on how libvips was built.
constexpr std::array kLoaders = {
    Loader{"VipsForeignLoadJpegBuffer", "image/jpeg"}, Loader{"VipsForeignLoadPngBuffer", "image/png"},
    Loader{"VipsForeignLoadGifBuffer", "image/gif"},   Loader{"VipsForeignLoadNsgifBuffer", "image/gif"},
    Loader{"VipsForeignLoadWebpBuffer", "image/webp"},
};

const char* accepted_type(const char* loader) {
  if (!loader) return nullptr;
  for (const auto& known : kLoaders) {
    if (std::string_view(loader) == known.name) return known.type;
  }
  return nullptr;
}

// Takes over a buffer libvips allocated; the owner frees it with g_free even if building the
// string throws.
std::string take_buffer(void* data, size_t size) {
  std::unique_ptr<void, BufferFree> owned(data);
  return std::string(static_cast<const char*>(data), size);
}

// Saves in the format the original came in; still GIFs become PNG.
EncodedImage save_as(VipsImage* image, const std::string& type) {
  void* data = nullptr;
  size_t size = 0;
  int rc = 0;
  std::string saved_type = type;
  if (type == "image/jpeg") {
    rc = vips_jpegsave_buffer(image, &data, &size, "Q", 85, "strip", TRUE, nullptr);
  } else if (type == "image/webp") {
    rc = vips_webpsave_buffer(image, &data, &size, "Q", 85, "strip", TRUE, nullptr);
  } else {
    saved_type = "image/png";
    rc = vips_pngsave_buffer(image, &data, &size, "strip", TRUE, nullptr);
  }
  if (rc != 0) {
    vips_error_clear();
    return {};
  }
  return {take_buffer(data, size), saved_type};
}

// The picture with the caption in white across its middle; the picture as it was when no font
// can be drawn.
Image with_caption(Image picture, const std::string& caption) {
  const int width = vips_image_get_width(picture.get()), height = vips_image_get_height(picture.get());
  VipsImage* text = nullptr;
  // The text wraps at three quarters of the width, so 900 pixels on a picture 1200 wide. The
  // result is a one-band mask, not coloured text.
  if (vips_text(&text, caption.c_str(), "width", width * 3 / 4, "dpi", 220, "font", "sans bold", nullptr) != 0) {
    vips_error_clear();
    return picture;
  }
  Image mask(text);
  VipsImage* placed = nullptr;
  const int left = (width - vips_image_get_width(mask.get())) / 2;
  const int top = (height - vips_image_get_height(mask.get())) / 2;
  // Grows the mask to the picture's size, with the text centred and zeros around it, so that mask
  // and picture match pixel for pixel.
  if (vips_embed(mask.get(), &placed, left, top, width, height, nullptr) != 0) {
    vips_error_clear();
    return picture;
  }
  Image placed_mask(placed);
  const std::array<double, 3> white{255, 255, 255};
  Image paint(vips_image_new_from_image(picture.get(), white.data(), 3));
  VipsImage* drawn = nullptr;
  // With blend on, the mask value is a weight: 0 keeps the picture, 255 gives white, and values
  // between them smooth the letters' edges.
  if (vips_ifthenelse(placed_mask.get(), paint.get(), picture.get(), &drawn, "blend", TRUE, nullptr) != 0) {
    vips_error_clear();
    return picture;
  }
  // The result keeps its own references to its inputs, so the local owners may let go here.
  return Image(drawn);
}

}  // namespace

void start_image_library() {
  static std::once_flag started;
  // If the lambda throws, the flag stays unset and a later call tries again.
  std::call_once(started, [] {
    if (VIPS_INIT("kova-server") != 0) throw std::runtime_error("libvips cannot start");
    vips_cache_set_max(0);  // variants are cached on disk; nothing to gain from holding operations
  });
}

std::variant<ImageFacts, std::string> inspect_image(std::string_view bytes) {
  const char* type = accepted_type(vips_foreign_find_load_buffer(bytes.data(), bytes.size()));
  vips_error_clear();
  if (!type) return std::string("The file is not a PNG, JPEG, GIF or WebP image");
  // Opening is lazy, so the size can be checked before the pixels are decoded. Sequential access
  // allows one pass from top to bottom, which vips_avg uses up; a second pass over the pixels
  // would need another access mode.
  Image image(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access", VIPS_ACCESS_SEQUENTIAL,
                                         "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
  if (!image) {
    vips_error_clear();
    return std::string("The file is not a PNG, JPEG, GIF or WebP image");
  }
  ImageFacts facts{type, vips_image_get_width(image.get()), vips_image_get_height(image.get()),
                   vips_image_get_n_pages(image.get()) > 1};
  // The sides are int64_t, so the product does not overflow 32 bits. 20000 × 5000 is exactly the
  // limit and passes; 10001 × 10000 is refused.
  if (facts.width * facts.height > kMaxPixels) {
    return std::string("The image is too large to decode (at most 100 megapixels)");
  }
  double average = 0;
  // The average itself is not used; computing it forces the decode that brings damage to light.
  if (vips_avg(image.get(), &average, nullptr) != 0) {  // decodes every pixel of the first frame
    vips_error_clear();
    return std::string("The image is damaged and cannot be decoded");
  }
  return facts;
}

EncodedImage fit_within(const std::filesystem::path& original, const std::string& type, int max_side) {
  VipsImage* out = nullptr;
  // With max_side 1280, a 4000 × 3000 original becomes 1280 × 960 and an 800 × 600 one keeps its
  // size. Pixel work may be put off until save_as, which also answers a failure with empty bytes.
  if (vips_thumbnail(original.c_str(), &out, max_side, "height", max_side, "size", VIPS_SIZE_DOWN, nullptr) != 0) {
    vips_error_clear();
    return {};
  }
  Image thumbnail(out);
  return save_as(thumbnail.get(), type);
}

std::string gradient_picture(int width, int height, uint32_t from_rgb, uint32_t to_rgb, const std::string& caption) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Runs from 0 at the top left to 1 at the bottom right: in a 4 × 3 picture the last pixel
      // (3, 2) gives 5 / 5.
      const double t = static_cast<double>(x + y) / (width + height - 2);
      for (int band = 0; band < 3; ++band) {
        // Shifts of 16, 8 and 0 pick red, green and blue out of 0xRRGGBB.
        const int shift = 16 - 8 * band;
        const double from = (from_rgb >> shift) & 0xff, to = (to_rgb >> shift) & 0xff;
        pixels[(static_cast<size_t>(y) * width + x) * 3 + band] = static_cast<unsigned char>(from + (to - from) * t);
      }
    }
  }
  // libvips borrows this memory without copying it, so pixels must outlive picture and stay
  // unchanged until the JPEG is saved.
  Image picture(vips_image_new_from_memory(pixels.data(), pixels.size(), width, height, 3, VIPS_FORMAT_UCHAR));
  if (!caption.empty()) picture = with_caption(std::move(picture), caption);
  vips_error_clear();
  void* data = nullptr;
  size_t size = 0;
  if (vips_jpegsave_buffer(picture.get(), &data, &size, "Q", 88, nullptr) != 0) {
    vips_error_clear();
    return {};
  }
  return take_buffer(data, size);
}

}  // namespace kova::media
