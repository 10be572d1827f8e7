#pragma once
// The local stand-in for the GIF search service, on the service's own listener:
//   GET /api/v1/<key>/gifs/search?q=<words>&per_page=<1..50>&page=<n>
//   GET /api/v1/<key>/gifs/trending?per_page=<1..50>&page=<n>
// answer `{result, data: {data: [items], current_page, per_page, has_next}}`, each item with `id`,
// `slug`, `title`, `type` and `file.{hd,md,sm}.gif.{url,width,height}`; the addresses are paths
// of this service: GET /local-gifs/<slug>/<rendition>.gif serves the animation.
// With no key configured the search answers 404; a different key 401.
#include <filesystem>
#include <optional>
#include <string>

#include "net/application.h"

namespace kova::gifs {

struct GifApiSettings {
  std::string key;
  std::filesystem::path data_dir;
};

// Where make_gifs.py wrote the animations (the source tree's server/gifs/data).
std::filesystem::path default_data_dir();

// The answer to a GET of the search or of an animation, or nullopt when the path is neither.
std::optional<net::Response> answer_gif_request(const GifApiSettings& settings, const net::Request& request);

}  // namespace kova::gifs
