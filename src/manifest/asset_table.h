#pragma once
#include <span>

#include "shell/assets.h"

namespace kova {
// The interface's files, compressed into the program at build time.
std::span<const shell::Asset> embedded_assets();
}  // namespace kova
