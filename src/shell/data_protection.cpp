/*
 * Seals and opens small secrets with a key that is fetched on first use. Both protect and
 * unprotect go through key(), which asks its source once and then keeps the result; a failed load
 * is not kept, so the next call tries again. user_data_protection supplies a source that picks
 * between key file and keyring, data_protection_with_key one that returns a given key. Sealed data
 * is nonce, authentication tag and ciphertext in that order, and both directions depend on this
 * layout.
 */
#include "shell/data_protection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "shell/plugins/kv_store.h"

namespace kova::shell {
namespace {

class SecretboxProtection : public DataProtection {
 public:
  using KeySource = std::function<Result<std::string>()>;
  explicit SecretboxProtection(KeySource source) : source_(std::move(source)) {}

  Result<std::string> protect(std::string_view plain) override {
    auto key = this->key();
    if (!key) return fail(key.error());
    // The nonce takes 24 bytes and the tag 16, so 10 bytes of plain text become 50 sealed bytes.
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // A nonce must not repeat under one key, so each call draws a new one; sealing the same text
    // twice gives different results.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), out, reinterpret_cast<const unsigned char*>(key->data()));
    return sealed;
  }

  Result<std::string> unprotect(std::string_view sealed) override {
    // Without this check the subtraction that sizes the plain text would wrap around. Exactly 40
    // bytes are accepted and can open to an empty string.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return fail("sealed data too short");
    auto key = this->key();
    if (!key) return fail(key.error());
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified as part of opening, so a wrong key and altered data both end here and no
    // plain text is returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, in,
                                   reinterpret_cast<const unsigned char*>(key->data())) != 0) {
      return fail("sealed data does not open with this user's key");
    }
    return plain;
  }

 private:
  Result<std::string> key() {
    // The lock also covers the source call, so two threads that need the key at the same moment
    // cannot each create one. The caller gets a copy made under the lock.
    std::lock_guard lock(mutex_);
    if (!key_) {
      auto loaded = source_();
      if (!loaded) return loaded;
      // The secretbox calls take a bare pointer and read 32 bytes from it, so a shorter key would
      // be read past its end. This check covers the sources that do not measure the key
      // themselves.
      if (loaded->size() != crypto_secretbox_KEYBYTES) return fail("the protection key has the wrong size");
      key_ = std::move(*loaded);
    }
    return *key_;
  }

  KeySource source_;
  std::mutex mutex_;
  std::optional<std::string> key_;
};

std::string fresh_key() {
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(key.data(), key.size());
  return key;
}

std::string to_hex(const std::string& bytes) {
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  hex.pop_back();
  return hex;
}

// The key file: created with mode 0600, refused when others can read it.
Result<std::string> key_from_file(const std::filesystem::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) == 0) {
    // The mask 077 selects the group and other bits: mode 0600 leaves 0 and passes, mode 0640
    // leaves 040 and is refused.
    if (info.st_uid != getuid() || (info.st_mode & 077) != 0) {
      return fail("the protection key file " + file.string() + " must be readable by its owner only");
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::error_code ec;
  // The error code is not examined, because a folder that could not be made shows up as the
  // failing open below.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::string key = fresh_key();
  // O_EXCL makes the call fail if another process created the file after the stat, so its key is
  // not overwritten. The mode applies from creation, which leaves no moment when others could open
  // it.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return fail("cannot create the protection key file " + file.string());
  const bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
  close(fd);
  if (!written) return fail("cannot write the protection key file " + file.string());
  return key;
}

// The keyring keeps the key as hexadecimal text; a fresh key is kept there on first use.
Result<std::string> key_from_keyring(Keyring& keyring, const std::string& identifier) {
  // Two levels are tested: the Result tells whether the keyring answered, the optional inside
  // whether it holds an entry. Only a clear "no entry" leads to a new key.
  auto stored = keyring.find(identifier);
  if (!stored) return fail(stored.error());
  if (!*stored) {
    std::string key = fresh_key();
    // The key is handed out only after the keyring has kept it; otherwise values sealed with it
    // could not be opened after a restart.
    if (Status kept = keyring.keep(identifier, "KOVA session protection", to_hex(key)); !kept) return fail(kept.error());
    return key;
  }
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  std::size_t length = 0;
  const std::string& hex = **stored;
  // Decoding accepts fewer digits than the buffer holds, so the length is compared as well: 62
  // digits give 31 bytes and are refused. With no end pointer, trailing characters that are not
  // hexadecimal count as an error.
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), hex.data(), hex.size(), nullptr, &length,
                     nullptr) != 0 ||
      length != key.size()) {
    return fail("the keyring holds a damaged protection key");
  }
  return key;
}

}  // namespace

std::unique_ptr<DataProtection> user_data_protection(std::filesystem::path folder, std::string identifier,
                                                     std::shared_ptr<Keyring> keyring) {
  return std::make_unique<SecretboxProtection>(
      [folder = std::move(folder), identifier = std::move(identifier), keyring]() -> Result<std::string> {
        [[maybe_unused]] static const bool ready = sodium_init() >= 0;
        // A key file, once made, stays the key: sealed values must open on every start.
        const auto file = folder / ".kova-key";
        if (std::filesystem::exists(file)) return key_from_file(file);
        // A keyring error, including a damaged entry, leads to the key file. Once that file
        // exists, the test above prefers it on later starts, even when the keyring works again.
        if (auto key = key_from_keyring(*keyring, identifier)) return key;
        return key_from_file(file);
      });
}

std::unique_ptr<DataProtection> data_protection_with_key(std::string key) {
  return std::make_unique<SecretboxProtection>([key]() -> Result<std::string> { return key; });
}

}  // namespace kova::shell
