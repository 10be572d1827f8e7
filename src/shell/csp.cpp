/*
 * Builds the security policy for a response and writes the matching nonces into its page. One
 * PageNonces value must go to both render_policy and apply_nonces, or the browser refuses the
 * scripts that the page marks. Hashes from script_hash_source admit scripts that carry no nonce,
 * and they join script-src only.
 */
#include "shell/csp.h"

#include <sodium.h>

#include <algorithm>

namespace kova::shell {
namespace {

std::string base64(const unsigned char* bytes, std::size_t size) {
  // The library's length includes the terminating NUL: 16 bytes need 24 characters plus one, so 25
  // are allocated and 24 kept.
  std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // drop the terminating NUL
  return out;
}

std::string random_nonce() {
  [[maybe_unused]] static const bool ready = sodium_init() >= 0;
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  return base64(bytes, sizeof bytes);
}

void replace_all(std::string& text, std::string_view marker, std::string_view value) {
  // The search resumes behind the inserted value, so a value containing the marker could not make
  // the loop run forever.
  for (auto pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos + value.size())) {
    text.replace(pos, marker.size(), value);
  }
}

bool allows_inline(const CspDirective& directive) {
  return std::find(directive.sources.begin(), directive.sources.end(), "'unsafe-inline'") != directive.sources.end();
}

}  // namespace

PageNonces fresh_nonces() { return {random_nonce(), random_nonce()}; }

// The hash covers the exact bytes, so the script must be injected unchanged; even one added space
// makes the browser refuse it.
std::string script_hash_source(std::string_view script) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script.data()), script.size());
  return "'sha256-" + base64(digest, sizeof digest) + "'";
}

std::string render_policy(const std::vector<CspDirective>& directives, const PageNonces& nonces,
                          const std::vector<std::string>& script_hash_sources) {
  std::string policy;
  // Nonces and hashes extend only directives that are in the list. A manifest without script-src
  // gets neither of them for scripts, because no directive is added here.
  for (const auto& directive : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive.name;
    for (const auto& source : directive.sources) policy += " " + source;
    if (directive.name == "script-src") {
      policy += " 'nonce-" + nonces.script + "'";
      for (const auto& hash : script_hash_sources) policy += " " + hash;
    } else if (directive.name == "style-src" && !allows_inline(directive)) {
      // a nonce would switch 'unsafe-inline' off, and with it the style elements that libraries
      // (the video player's controls, the editor) put into the page and their shadow roots
      policy += " 'nonce-" + nonces.style + "'";
    }
  }
  return policy;
}

std::string apply_nonces(std::string html, const PageNonces& nonces) {
  replace_all(html, kScriptNonceMarker, nonces.script);
  replace_all(html, kStyleNonceMarker, nonces.style);
  return html;
}

}  // namespace kova::shell
