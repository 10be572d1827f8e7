/*
 * Converts launch messages to framed bytes and back. The reader takes the length first, then
 * exactly that many bytes, and leaves the JSON checks to decode_launch_message.
 */
#include "shell/plugins/single_instance.h"

#include <nlohmann/json.hpp>

namespace kova::shell {

std::string encode_launch_message(const LaunchMessage& message) {
  const std::string body = nlohmann::json{{"args", message.args}, {"cwd", message.cwd}}.dump();
  const auto size = static_cast<std::uint32_t>(body.size());
  // Each cast keeps the low eight bits: a body of 300 bytes gets the prefix 0, 0, 1, 44.
  std::string framed{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                     static_cast<char>(size)};
  return framed + body;
}

std::optional<LaunchMessage> decode_launch_message(std::string_view body) {
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  const auto args = json.find("args");
  const auto cwd = json.find("cwd");
  if (args == json.end() || !args->is_array() || cwd == json.end() || !cwd->is_string()) return std::nullopt;
  LaunchMessage message{{}, cwd->get<std::string>()};
  for (const auto& arg : *args) {
    // One argument that is not a string rejects the whole message rather than shifting the later
    // ones.
    if (!arg.is_string()) return std::nullopt;
    message.args.push_back(arg.get<std::string>());
  }
  return message;
}

std::optional<LaunchMessage> read_launch_message(const ReadExact& read_exact) {
  // Unsigned, so that bytes above 127 do not turn negative when widened for the shifts.
  unsigned char prefix[4];
  if (!read_exact(reinterpret_cast<char*>(prefix), sizeof prefix)) return std::nullopt;
  const std::size_t size = (std::size_t{prefix[0]} << 24) | (prefix[1] << 16) | (prefix[2] << 8) | prefix[3];
  // Checked before the buffer is allocated, as four bytes can announce almost 4 GiB.
  if (size > kMaxLaunchMessage) return std::nullopt;
  std::string body(size, '\0');
  if (!read_exact(body.data(), size)) return std::nullopt;
  return decode_launch_message(body);
}

}  // namespace kova::shell
