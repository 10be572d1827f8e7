#pragma once
// Decodes a call's JSON arguments by key. A missing or mistyped argument is an
// error naming the argument and the command, produced before the command runs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "shell/result.h"

namespace kova::shell {

class Args {
 public:
  Args(const nlohmann::json& object, std::string_view command) : object_(object), command_(command) {}

  // Strings with a NUL character are refused.
  Result<std::string> string(std::string_view key) const;
  // Absent and null both read as "no value".
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  Result<std::uint32_t> u32(std::string_view key) const;
  Result<std::uint64_t> u64(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  // The raw value, or an error when it is absent.
  Result<const nlohmann::json*> value(std::string_view key) const;
  // The raw value, or nullptr when it is absent.
  const nlohmann::json* find(std::string_view key) const;

  Error invalid(std::string_view key, std::string_view problem) const;

 private:
  Result<std::string> text_of(std::string_view key, const nlohmann::json& value) const;

  const nlohmann::json& object_;
  std::string command_;
};

}  // namespace kova::shell
