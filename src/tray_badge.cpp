/*
 * Draws the unread badge onto a copy of the icon: badge_geometry derives the sizes from the width,
 * and fill_disc paints the two discs.
 */
#include "tray_badge.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kova {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// The loops are clipped to the image, so a disc may reach over its edges. Pixels lie row by row,
// four bytes each.
void fill_disc(shell::Icon& icon, int cx, int cy, int radius, Rgba colour) {
  const long long r2 = static_cast<long long>(radius) * radius;
  for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, icon.height - 1); ++y) {
    for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, icon.width - 1); ++x) {
      const long long dx = x - cx;
      const long long dy = y - cy;
      if (dx * dx + dy * dy > r2) continue;
      std::copy(colour.begin(), colour.end(), icon.rgba.begin() + (static_cast<std::size_t>(y) * icon.width + x) * 4);
    }
  }
}

}  // namespace

// Width 32 gives a dot of radius 4, a ring of 6 (at least 2 wider) and the centre (25, 7).
BadgeGeometry badge_geometry(int width) {
  const float w = static_cast<float>(width);
  const int r = static_cast<int>(w * 0.14f);
  const int outer = r + static_cast<int>(std::max(static_cast<float>(r) * 0.25f, 2.0f));
  const int c = outer + static_cast<int>(w * 0.06f);
  return {r, outer, width - c, c};
}

shell::Icon paint_badge(const shell::Icon& icon) {
  shell::Icon badge = icon;
  const BadgeGeometry g = badge_geometry(icon.width);
  // The larger disc goes first; painted second it would cover the dot.
  fill_disc(badge, g.centre_x, g.centre_y, g.outer_radius, {255, 255, 255, 255});
  fill_disc(badge, g.centre_x, g.centre_y, g.radius, {255, 59, 48, 255});
  return badge;
}

}  // namespace kova
