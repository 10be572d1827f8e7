/*
 * Tests how embedded pages are found, unpacked and protected. The fixture compresses a few texts
 * with Brotli into an asset table, against which the path rules and decompression are checked. The
 * remaining tests need no table: they cover content types, the rendering of the content security
 * policy, and the nonces and script hashes that go into it.
 */
#include "shell/assets.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <vector>

#include "shell/csp.h"

namespace kova::shell {
namespace {

// A small asset table built the way the build tool builds the real one.
class AssetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    add("/index.html", "<style nonce=\"__KOVA_STYLE_NONCE__\"></style><main></main>");
    add("/toast-overlay.html", "<div id=overlay></div>");
    add("/assets/x.js", "console.log('x')");
    add("/docs/index.html", "docs");
    add("/about.html", "about");
    // The table is filled only after the last add: it points at the bytes in blobs_, and a growing
    // vector moves its strings, which for short ones moves the bytes too.
    for (std::size_t i = 0; i < blobs_.size(); ++i) {
      assets_.push_back({keys_[i], reinterpret_cast<const unsigned char*>(blobs_[i].data()), blobs_[i].size(),
                         sizes_[i]});
    }
  }

  // Compresses one text and appends to keys_, blobs_ and sizes_ together, so that one index means
  // the same asset in all three. A failed ASSERT leaves only this helper, before anything is
  // appended.
  void add(const std::string& key, const std::string& text) {
    std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
    // Goes in as the room in the buffer and comes back as the bytes written, to which the buffer
    // is then cut.
    std::size_t size = out.size();
    ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                      reinterpret_cast<std::uint8_t*>(out.data())));
    out.resize(size);
    keys_.push_back(key);
    blobs_.push_back(out);
    sizes_.push_back(text.size());
  }

  // Decodes the request before the look-up. Both markers lack the leading "/" of every key, so
  // they cannot be taken for a served path.
  std::string served_path(std::string_view request) {
    auto decoded = percent_decode(request);
    if (!decoded) return "<malformed>";
    // The AssetTable is gone after this statement, so the pointer must lead to an entry of
    // assets_, not to storage of the table's own.
    const Asset* asset = AssetTable(assets_).resolve(*decoded);
    return asset != nullptr ? std::string(asset->path) : "<none>";
  }

  std::vector<std::string> keys_, blobs_;
  std::vector<std::size_t> sizes_;
  std::vector<Asset> assets_;
};

TEST_F(AssetFixture, LookupAndFallbackRules) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/login", "/index.html"},                  // the interface's own paths survive a reload
      {"/settings/deeper", "/index.html"},
      {"/assets/x.js", "/assets/x.js"},
      {"/about", "/about.html"},                  // + ".html"
      {"/docs", "/docs/index.html"},              // + "/index.html"
      {"/docs/", "/docs/index.html"},             // trailing "/" gets index.html
      {"/toast-overlay.html", "/toast-overlay.html"},
      {"/assets/%78.js", "/assets/x.js"},         // percent-decoded
      {"/assets/../index.html", "/index.html"},   // a table lookup: nothing to escape to
      {"/%2e%2e/%2e%2e/etc/passwd", "/index.html"},
      {"/assets/x.js%00.png", "/index.html"},
      {"/%zz", "<malformed>"},
  };
  for (const auto& [request, expected] : cases) EXPECT_EQ(served_path(request), expected) << request;
}

TEST_F(AssetFixture, DecompressesToTheOriginalBytes) {
  const Asset* script = AssetTable(assets_).find("/assets/x.js");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(*decompress(*script), "console.log('x')");
  EXPECT_EQ(content_type_for(script->path), "text/javascript");

  // A copy, so the fixture's entry stays whole. Cut to three bytes, the stream has no end, which
  // must be an error and not a shorter text.
  Asset corrupt = *script;
  corrupt.compressed_size = 3;
  EXPECT_FALSE(decompress(corrupt).ok());
}

TEST(ContentTypes, FollowTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},     {"/a.css", "text/css"},          {"/a.svg", "image/svg+xml"},
      {"/a.png", "image/png"},          {"/f.ttf", "font/ttf"},          {"/x.ogg", "audio/ogg"},
      {"/wexle/play.scml", "application/xml"}, {"/no-extension", "application/octet-stream"},
  };
  // An extension decides the type; a path without one gets the general binary type.
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(ContentSecurityPolicy, AddsNoncesAndHashesToTheirDirectives) {
  const std::vector<CspDirective> directives{{"default-src", {"'self'"}},
                                             {"script-src", {"'self'", "'unsafe-eval'"}},
                                             {"style-src", {"'self'"}}};
  // The script nonce comes first, the style nonce second. Each goes only to its own directive, the
  // hashes follow the nonce in script-src, and default-src stays as it was.
  const PageNonces nonces{"S1", "T1"};
  const std::string policy = render_policy(directives, nonces, {"'sha256-AAA='", "'sha256-BBB='"});
  EXPECT_EQ(policy,
            "default-src 'self'; script-src 'self' 'unsafe-eval' 'nonce-S1' 'sha256-AAA=' 'sha256-BBB='; "
            "style-src 'self' 'nonce-T1'");
}

// A nonce beside 'unsafe-inline' would refuse every style element without it, such as those the
// video player's controls put into their shadow roots.
TEST(ContentSecurityPolicy, LeavesInlineStylesAllowedWhereThePolicyAllowsThem) {
  const std::string policy = render_policy({{"style-src", {"'self'", "'unsafe-inline'"}}}, PageNonces{"S1", "T1"}, {});
  EXPECT_EQ(policy, "style-src 'self' 'unsafe-inline'");
}

TEST(ContentSecurityPolicy, EveryPageGetsFreshNonces) {
  // Compared across two pages and within one: a nonce shared by scripts and styles would let the
  // one stand for the other.
  const PageNonces first = fresh_nonces();
  const PageNonces second = fresh_nonces();
  EXPECT_NE(first.script, second.script);
  EXPECT_NE(first.style, second.style);
  EXPECT_NE(first.script, first.style);
  // The page names the style placeholder first, so a mix-up of the two values would show here.
  EXPECT_EQ(apply_nonces("<style nonce=\"__KOVA_STYLE_NONCE__\"></style><script nonce=\"__KOVA_SCRIPT_NONCE__\">",
                         {"abc", "def"}),
            "<style nonce=\"def\"></style><script nonce=\"abc\">");
}

// The single quotes belong to the result, because render_policy inserts hashes as they are, while
// it adds the quotes of the nonces itself.
TEST(ContentSecurityPolicy, ScriptHashIsSha256InBase64) {
  // sha256("") in base64
  EXPECT_EQ(script_hash_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

}  // namespace
}  // namespace kova::shell
