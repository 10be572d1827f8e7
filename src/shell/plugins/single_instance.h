#pragma once
// The message a second launch sends to the running instance over its socket:
// a 4-byte big-endian length, then JSON {"args": [...], "cwd": "..."}.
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

}  // namespace kova::shell
