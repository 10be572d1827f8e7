#pragma once
// Per-user data protection: seals small secrets so that only this user on this
// machine can read them back. A random 256-bit key is kept in the user's
// keyring (keyring.h) when one runs, otherwise in a key file readable only by
// the user; sealing is libsodium's secretbox with a random nonce stored in
// front of the ciphertext.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "shell/keyring.h"
#include "shell/result.h"

namespace kova::shell {

class DataProtection {
 public:
  virtual ~DataProtection() = default;
  virtual Result<std::string> protect(std::string_view plain) = 0;
  virtual Result<std::string> unprotect(std::string_view sealed) = 0;
};

// Seals with a key loaded lazily from the key file in `folder` once there is one, else from the
// keyring (under `identifier`; made there on first use), else from a key file made then.
std::unique_ptr<DataProtection> user_data_protection(std::filesystem::path folder, std::string identifier,
                                                     std::shared_ptr<Keyring> keyring);

// The same sealing with a fixed key: for tests of the sealing itself.
std::unique_ptr<DataProtection> data_protection_with_key(std::string key);

}  // namespace kova::shell
