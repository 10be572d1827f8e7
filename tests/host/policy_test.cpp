// Small rule tables of the shell: log filters, HTTP destinations, the
// second-launch message.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/http_scope.h"
#include "shell/log.h"
#include "shell/plugins/single_instance.h"

namespace kova {
namespace {

// A filter is a list split at commas: a bare level sets the default, and target=level sets one
// target and its children below "::". The closest matching target decides.
TEST(LogFilter, LevelsByTarget) {
  using log::Filter;
  using log::Level;
  // Without a setting the default level is error, so a warning is already dropped.
  const auto unset = Filter::parse(std::nullopt);
  EXPECT_TRUE(unset.enabled(Level::error, "kova_desktop_lib"));
  EXPECT_FALSE(unset.enabled(Level::warn, "kova_desktop_lib"));

  const auto info = Filter::parse("info");
  EXPECT_TRUE(info.enabled(Level::info, "kova_desktop_lib::protocol"));
  EXPECT_FALSE(info.enabled(Level::debug, "kova_desktop_lib::protocol"));

  // Blanks around an entry are ignored. The rule for shortcuts comes before its parent's "off" and
  // still holds, so it is the more exact target that wins, not the later entry.
  const auto mixed = Filter::parse("warn, kova_desktop_lib::shortcuts=debug ,kova_desktop_lib=off");
  EXPECT_TRUE(mixed.enabled(Level::debug, "kova_desktop_lib::shortcuts"));
  EXPECT_FALSE(mixed.enabled(Level::error, "kova_desktop_lib::protocol"));  // under the silenced parent
  EXPECT_TRUE(mixed.enabled(Level::error, "kova_desktop_libx"));  // not a child: the default applies
  EXPECT_TRUE(mixed.enabled(Level::warn, "other"));

  // An unknown level, an empty pair and a target with an unknown level are each skipped, which
  // leaves the default of error as if nothing had been set.
  const auto garbage = Filter::parse("loud,=,x=verbose");
  EXPECT_TRUE(garbage.enabled(Level::error, "anything"));
  EXPECT_FALSE(garbage.enabled(Level::warn, "anything"));

  // An unknown word falls back to automatic instead of failing.
  EXPECT_EQ(log::parse_style("always"), log::Style::always);
  EXPECT_EQ(log::parse_style("never"), log::Style::never);
  EXPECT_EQ(log::parse_style("sometimes"), log::Style::automatic);
}

TEST(HttpScope, OnlyTheServiceAndThePlatformsSubdomains) {
  // Scheme, host and port are matched as separate parts, not as plain text. The star in the host
  // stands for one or more labels, whatever their case, but needs at least one and cannot run on
  // into the path. A pattern without a port takes only the scheme's own, so :444 is refused.
  const std::vector<std::string> allowed{"https://127.0.0.1:8443/*", "https://*.kova.gg/*"};
  const std::pair<const char*, bool> cases[] = {
      {"https://127.0.0.1:8443/list-chats", true},
      {"https://127.0.0.1:8443", true},
      {"https://127.0.0.1:8444/list-chats", false},  // another port
      {"http://127.0.0.1:8443/list-chats", false},   // not HTTPS
      {"https://cdn.kova.gg/a.png", true},
      {"https://a.b.KOVA.gg/x", true},
      {"https://kova.gg/x", false},                  // subdomains only
      {"https://evilkova.gg/x", false},
      {"https://evil.com/.kova.gg/x", false},
      {"https://kova.gg.evil.com/x", false},
      {"https://cdn.kova.gg:444/x", false},
      {"not a url", false},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(shell::url_allowed(allowed, url), expected) << url;
}

TEST(LaunchMessage, RoundTripAndMalformedBodies) {
  const shell::LaunchMessage sent{{"/usr/bin/kova-desktop", "kova://hot"}, "/home/a"};
  const std::string framed = shell::encode_launch_message(sent);
  ASSERT_GT(framed.size(), 4u);
  // The frame opens with a four-byte length, highest byte first. The last two are enough for a
  // message this short: 1 and 44 would mean 256 + 44 = 300. The casts keep a byte above 127 from
  // turning negative.
  const std::size_t size = (static_cast<unsigned char>(framed[2]) << 8) | static_cast<unsigned char>(framed[3]);
  EXPECT_EQ(size, framed.size() - 4);
  // The decoder takes the body alone, so the four length bytes are cut off first.
  const auto received = shell::decode_launch_message(framed.substr(4));
  ASSERT_TRUE(received.has_value());
  EXPECT_EQ(received->args, sent.args);
  EXPECT_EQ(received->cwd, "/home/a");

  // In turn: nothing, JSON cut short, an array, args that is text, an argument that is a number,
  // and a missing cwd.
  for (const char* bad : {"", "{", "[]", R"({"args": "x", "cwd": ""})", R"({"args": [1], "cwd": ""})",
                          R"({"args": []})"}) {
    EXPECT_FALSE(shell::decode_launch_message(bad).has_value()) << bad;
  }
}

// What a connection hands over is read as one framed message; a length over the limit is not
// even waited for.
TEST(LaunchMessage, ReadsOneFramedMessageOfBoundedLength) {
  const std::string framed = shell::encode_launch_message({{"kova-desktop", "kova://hot"}, "/"});
  // Stands in for a connection: it either fills the whole buffer or fails and hands over nothing.
  // The bytes are taken by value, so each read starts from a full copy, and the size asked for is
  // noted before the check, so refused requests count too.
  const auto read = [](std::string bytes, std::size_t* largest_read = nullptr) {
    return shell::read_launch_message([&bytes, largest_read](char* buffer, std::size_t size) {
      if (largest_read != nullptr) *largest_read = std::max(*largest_read, size);
      if (bytes.size() < size) return false;
      bytes.copy(buffer, size);
      bytes.erase(0, size);
      return true;
    });
  };
  ASSERT_TRUE(read(framed).has_value());
  EXPECT_EQ(read(framed)->args.back(), "kova://hot");
  EXPECT_FALSE(read(framed.substr(0, 3)).has_value());                  // the length cut short
  EXPECT_FALSE(read(framed.substr(0, framed.size() - 1)).has_value());  // the body cut short

  std::size_t largest_read = 0;
  const std::string too_long{'\0', '\x01', '\0', '\x01'};  // 64 KiB and one byte
  // More bytes follow than the stated 65537, so the refusal can only come from the length and not
  // from a body that ran out.
  EXPECT_FALSE(read(too_long + std::string(70000, ' '), &largest_read).has_value());
  // Four bytes is the largest read asked for: the length was judged before any of the body was
  // requested.
  EXPECT_EQ(largest_read, 4u);
}

}  // namespace
}  // namespace kova
