#pragma once
// The message a second launch hands to the running instance:
// a 4-byte big-endian length, then JSON {"args": [...], "cwd": "..."}.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova::shell {

struct LaunchMessage {
  std::vector<std::string> args;
  std::string cwd;
};

inline constexpr std::size_t kMaxLaunchMessage = 64 * 1024;

std::string encode_launch_message(const LaunchMessage& message);
// The JSON body (without the length prefix); nullopt when it is malformed.
std::optional<LaunchMessage> decode_launch_message(std::string_view body);
// One framed message, read through read_exact (which fills the whole buffer or fails); nullopt for
// a message cut short, over kMaxLaunchMessage or malformed.
using ReadExact = std::function<bool(char* buffer, std::size_t size)>;
std::optional<LaunchMessage> read_launch_message(const ReadExact& read_exact);

}  // namespace kova::shell
