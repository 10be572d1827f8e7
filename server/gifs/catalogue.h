#pragma once

#include <array>
#include <string_view>
#include <vector>

// The local GIF search's own animations (drawn by make_gifs.py into data/), each in the three
// renditions the interface chooses from.
namespace kova::gifs {

struct Gif {
  std::string_view id;
  std::string_view slug;
  std::string_view title;
  std::string_view tags;  // words a search also matches, separated by spaces
  std::string_view type;  // "gif", or "ad" for the sponsored entry a real service mixes in
};

struct Rendition {
  std::string_view name;
  int size;  // width and height in pixels
};

inline constexpr std::array<Rendition, 3> kRenditions{{{"hd", 240}, {"md", 160}, {"sm", 96}}};

// Every entry, in trending order (the sponsored one among them).
const std::vector<Gif>& trending();
// Entries whose title or tags hold every word of the query (any case); no sponsored entries.
std::vector<Gif> search(std::string_view query);
// The entry whose animation is stored under the slug.
const Gif* find_by_slug(std::string_view slug);

}  // namespace kova::gifs
