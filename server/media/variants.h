#pragma once

#include <array>
#include <optional>
#include <string_view>

// The sizes images are delivered in: each fits within a square of its side, never enlarged.
namespace kova::media {

struct Variant {
  std::string_view name;
  int max_side;  // 0: the original as uploaded
};

inline constexpr std::array kVariants = {
    Variant{"public", 0},       Variant{"post", 1280},     Variant{"quorvelprofile", 1280},
    Variant{"large", 2560},     Variant{"thumbnail", 320},
};

inline std::optional<Variant> find_variant(std::string_view name) {
  for (const auto& variant : kVariants) {
    if (variant.name == name) return variant;
  }
  return std::nullopt;
}

}  // namespace kova::media
