// Sealing the session with the user's key, and which pages may do what.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "manifest/manifest.h"
#include "shell/data_protection.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

// A keyring in memory; one that does not run refuses every question.
class FakeKeyring : public shell::Keyring {
 public:
  explicit FakeKeyring(bool running) : running_(running) {}

  // Two outcomes must stay apart: a running keyring without the secret succeeds with an empty
  // optional, while one that does not run gives an error.
  Result<std::optional<std::string>> find(std::string_view name) override {
    if (!running_) return fail("no Secret Service");
    const auto it = secrets.find(name);
    return it == secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  Status keep(std::string_view name, std::string_view, std::string_view secret) override {
    if (!running_) return fail("no Secret Service");
    // Replaces a secret already kept under the name.
    secrets[std::string(name)] = secret;
    return {};
  }

  // Public so that a test can look at the stored key or damage it. The std::less<> comparison lets
  // find() search by string_view without building a string.
  std::map<std::string, std::string, std::less<>> secrets;

 private:
  bool running_;
};

// The process id keeps runs side by side out of each other's folder, but tests within one process
// share the path, so leftovers are removed first. The folder is not created here; the code under
// test has to do that itself.
fs::path fresh_folder() {
  const auto folder = fs::temp_directory_path() / ("kova-protection-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  return folder;
}

TEST(DataProtection, SealsWithAPrivateKeyFileWhenNoKeyringRuns) {
  const auto folder = fresh_folder();
  // A keyring that refuses every question forces the key into a file in the folder.
  const auto no_keyring = std::make_shared<FakeKeyring>(false);
  auto protection = shell::user_data_protection(folder, "test.kova", no_keyring);
  auto sealed = protection->protect("secret-session");
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  // The sealed form must not hold the plain text anywhere.
  EXPECT_EQ(sealed->find("secret-session"), std::string::npos);
  EXPECT_EQ(*protection->unprotect(*sealed), "secret-session");
  EXPECT_NE(*protection->protect("secret-session"), *sealed);  // a fresh nonce every time

  struct stat info {};
  ASSERT_EQ(stat((folder / ".kova-key").c_str(), &info), 0);
  // The mask keeps only the permission bits; 0600 lets the owner read and write and gives nobody
  // else access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // a restart reads the same key
  EXPECT_EQ(*shell::user_data_protection(folder, "test.kova", no_keyring)->unprotect(*sealed), "secret-session");

  // another key, or damaged data, does not open it
  EXPECT_FALSE(shell::data_protection_with_key(std::string(32, 'x'))->unprotect(*sealed).ok());
  std::string damaged = *sealed;
  // Flips a single bit in the last byte. Opening must then fail outright rather than return
  // altered text.
  damaged.back() ^= 1;
  EXPECT_FALSE(protection->unprotect(damaged).ok());
  EXPECT_FALSE(protection->unprotect("short").ok());

  // a key file others can read is refused rather than trusted
  chmod((folder / ".kova-key").c_str(), 0644);
  EXPECT_FALSE(shell::user_data_protection(folder, "test.kova", no_keyring)->protect("x").ok());
  fs::remove_all(folder);
}

TEST(DataProtection, TheKeyringKeepsTheKeyUntilAKeyFileExists) {
  const auto folder = fresh_folder();
  const auto keyring = std::make_shared<FakeKeyring>(true);
  auto sealed = shell::user_data_protection(folder, "test.kova", keyring)->protect("secret-session");
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  // Two digits per byte, so 64 of them make a key of 32 bytes, the length also passed to
  // data_protection_with_key above.
  EXPECT_EQ(keyring->secrets["test.kova"].size(), 64u);  // the key as hexadecimal text
  // With the key in the keyring, no copy of it is left on disk.
  EXPECT_FALSE(fs::exists(folder / ".kova-key"));
  // A second object stands for a restart: it shares only the keyring and the folder with the
  // first, so it must have fetched the key again.
  EXPECT_EQ(*shell::user_data_protection(folder, "test.kova", keyring)->unprotect(*sealed), "secret-session");

  // a damaged key in the keyring gives way to a key file, which then stays the key
  keyring->secrets["test.kova"] = "not hexadecimal";
  auto from_file = shell::user_data_protection(folder, "test.kova", keyring)->protect("other-session");
  ASSERT_TRUE(from_file.ok()) << from_file.error();
  EXPECT_TRUE(fs::exists(folder / ".kova-key"));
  // This time the keyring holds text that would pass for a key, 64 valid digits. The session still
  // opens only because the file is asked first.
  keyring->secrets["test.kova"] = std::string(64, 'a');
  EXPECT_EQ(*shell::user_data_protection(folder, "test.kova", keyring)->unprotect(*from_file), "other-session");
  fs::remove_all(folder);
}

TEST(ManifestPermissions, TheOverlayMaySubscribeAndAPopOutChatMayAlsoReachTheService) {
  // These are the product's real grants, not a set made for the test, so changing them in the
  // manifest means changing this table too.
  const auto& permissions = product_manifest().permissions;
  // Rights go by window label. "chat-42" gets the pop-out rights but "chat-" does not, so
  // something must follow the dash, and an unlisted label such as "other" gets nothing. Within a
  // group single commands count: the overlay may listen but not emit.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"main", "event:listen", true},          {"main", "http:fetch", true},
      {"main", "window:start_dragging", true}, {"main", "store:get", true},
      {"toast-overlay", "event:listen", true}, {"toast-overlay", "event:unlisten", true},
      {"toast-overlay", "event:emit", false},  {"toast-overlay", "window:hide", false},
      {"toast-overlay", "http:fetch", false},  {"other", "event:listen", false},
      {"chat-42", "http:fetch", true},         {"chat-42", "http:fetch_read_body", true},
      {"chat-42", "opener:open_url", true},    {"chat-42", "event:listen", true},
      {"chat-42", "event:emit", false},        {"chat-42", "window:hide", false},
      {"chat-42", "store:set", false},         {"chat-42", "fs:read_file", false},
      {"chat-42", "notification:notify", false}, {"chat-", "http:fetch", false},
  };
  for (const auto& [label, permission, allowed] : cases) {
    EXPECT_EQ(permissions.allows(label, permission), allowed) << label << " " << permission;
  }
}

}  // namespace
}  // namespace kova
