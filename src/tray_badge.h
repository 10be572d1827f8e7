#pragma once
// The tray badge: a copy of the application icon with a red dot in a white
// ring near its top-right corner.
#include "shell/shell.h"

namespace kova {

struct BadgeGeometry {
  int radius;        // the red dot
  int outer_radius;  // the white ring
  int centre_x;
  int centre_y;
};

// Computed in single precision and truncated toward zero; both centre
// coordinates derive from the width.
BadgeGeometry badge_geometry(int width);

// Paints the ring, then the dot, replacing (not blending) every covered pixel.
shell::Icon paint_badge(const shell::Icon& icon);

}  // namespace kova
