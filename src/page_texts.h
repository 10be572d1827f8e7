#pragma once
// Texts the page hands the program in the user's language (the tray's, the
// windows' own parts). They arrive as valid UTF-8 in the call's JSON; the
// program takes a text only when it fits its place.
#include <cstddef>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace kova::shell {
class Args;
}

namespace kova {

// Labels and titles: a menu line, a button, a window title.
inline constexpr std::size_t kMaxLabelBytes = 100;
// Whole sentences of a dialog.
inline constexpr std::size_t kMaxSentenceBytes = 400;

// The text under `key`: 1 to `max_bytes` bytes without control characters. The error names the key.
Result<std::string> read_page_text(const shell::Args& args, std::string_view key, std::size_t max_bytes);

}  // namespace kova
