#pragma once
// The window-placement file ".window-state.json": one member per window label,
// each with width, height, x, y, prev_x, prev_y (physical pixels) and the flags
// maximized, visible, decorated, fullscreen, in that order.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "shell/result.h"

namespace kova::shell {

struct WindowPlacement {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;  // position before the window was maximised
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
};

using WindowStates = std::map<std::string, WindowPlacement>;

inline constexpr const char* kWindowStateFile = ".window-state.json";

// A missing or malformed file, and malformed members, read as nothing saved.
WindowStates read_window_states(const std::filesystem::path& file);
std::string format_window_states(const WindowStates& states);
Status write_window_states(const std::filesystem::path& file, const WindowStates& states);

}  // namespace kova::shell
