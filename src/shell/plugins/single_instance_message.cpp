#include "shell/plugins/single_instance.h"

#include <nlohmann/json.hpp>

namespace kova::shell {

std::string encode_launch_message(const LaunchMessage& message) {
  const std::string body = nlohmann::json{{"args", message.args}, {"cwd", message.cwd}}.dump();
  const auto size = static_cast<std::uint32_t>(body.size());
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
    if (!arg.is_string()) return std::nullopt;
    message.args.push_back(arg.get<std::string>());
  }
  return message;
}

}  // namespace kova::shell
