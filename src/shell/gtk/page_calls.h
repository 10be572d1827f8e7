#pragma once
// A page's calls to the host as the script-message handler receives them, and the scripts that
// answer them. The page posts each call as JSON text, {"id": n, "cmd": name, "args": {...}}, and
// the host answers call n by running __KOVA_INTERNALS__.settle(n, ok, text) in the page: the
// result as JSON text, or the error text. No value of the engine is built on the host's side, so
// an answer never depends on which of the engine's script contexts is current when it is ready.
// Pure logic, no GTK.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/result.h"

namespace kova::shell::gtk {

// The largest call a page may post: bodies over 16 KiB travel through the body address, so a
// call is a command with its small arguments.
inline constexpr std::size_t kMaxCallBytes = 4 * 1024 * 1024;
// Arrays and objects nest at most this deep: the host's JSON code walks a value recursively.
inline constexpr std::size_t kMaxCallDepth = 128;
// Call numbers are whole numbers a page's script counts exactly.
inline constexpr std::uint64_t kMaxCallId = 9007199254740991;  // 2^53 - 1

struct PageCall {
  std::uint64_t id = 0;
  nlohmann::json message;  // {"cmd", "args"}: an object, checked further by the router
};

// Reads a posted call; nullopt when the engine had no text for the posted value (not a string).
// The error is a fixed text, never an echo of the input, and rejects the page's post.
Result<PageCall> read_page_call(std::optional<std::string_view> text);

// The script that settles call `id` in the page: the result as JSON text, or the error. A result
// that is not valid UTF-8 settles as an error; an error text's invalid bytes become U+FFFD.
std::string answer_script(std::uint64_t id, const Result<nlohmann::json>& answer);

// The text of `text` as a JavaScript string literal (JSON's), its invalid UTF-8 bytes as U+FFFD.
std::string script_string(std::string_view text);

}  // namespace kova::shell::gtk
