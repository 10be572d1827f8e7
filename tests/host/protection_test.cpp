// Sealing the session with the user's key, and which pages may do what.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "manifest/manifest.h"
#include "shell/data_protection.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

TEST(DataProtection, SealsWithAPrivateKeyFileWhenNoKeyringRuns) {
  const auto folder = fs::temp_directory_path() / ("kova-protection-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  auto protection = shell::user_data_protection(folder, "test.kova");
  auto sealed = protection->protect("secret-session");
  ASSERT_TRUE(sealed.ok()) << sealed.error();
  EXPECT_EQ(sealed->find("secret-session"), std::string::npos);
  EXPECT_EQ(*protection->unprotect(*sealed), "secret-session");
  EXPECT_NE(*protection->protect("secret-session"), *sealed);  // a fresh nonce every time

  struct stat info {};
  ASSERT_EQ(stat((folder / ".kova-key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // a restart reads the same key
  EXPECT_EQ(*shell::user_data_protection(folder, "test.kova")->unprotect(*sealed), "secret-session");

  // another key, or damaged data, does not open it
  EXPECT_FALSE(shell::data_protection_with_key(std::string(32, 'x'))->unprotect(*sealed).ok());
  std::string damaged = *sealed;
  damaged.back() ^= 1;
  EXPECT_FALSE(protection->unprotect(damaged).ok());
  EXPECT_FALSE(protection->unprotect("short").ok());

  // a key file others can read is refused rather than trusted
  chmod((folder / ".kova-key").c_str(), 0644);
  EXPECT_FALSE(shell::user_data_protection(folder, "test.kova")->protect("x").ok());
  fs::remove_all(folder);
}

TEST(ManifestPermissions, TheOverlayMaySubscribeAndAPopOutChatMayAlsoReachTheService) {
  const auto& permissions = product_manifest().permissions;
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
