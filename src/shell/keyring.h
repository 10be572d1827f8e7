#pragma once
// The user's keyring: small secrets the desktop keeps for this user under a name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace kova::shell {

class Keyring {
 public:
  virtual ~Keyring() = default;
  // The secret kept under `name`, nullopt when there is none; an error when no keyring runs
  // or it refuses.
  virtual Result<std::optional<std::string>> find(std::string_view name) = 0;
  // Keeps `secret` (text) under `name`; `label` is what the person sees in their keyring.
  virtual Status keep(std::string_view name, std::string_view label, std::string_view secret) = 0;
};

// The desktop's keyring; it only answers when it already runs (it is never started for us).
std::unique_ptr<Keyring> user_keyring();

}  // namespace kova::shell
