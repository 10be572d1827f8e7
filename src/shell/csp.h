#pragma once
// The content security policy sent with every HTML page: the manifest's
// directives plus, per response, a fresh script nonce, the hashes of the
// shell's own initialisation scripts and a fresh style nonce.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kova::shell {

struct CspDirective {
  std::string name;
  std::vector<std::string> sources;
};

struct PageNonces {
  std::string script;
  std::string style;
};

PageNonces fresh_nonces();
// "'sha256-<base64>'" of a script's exact text.
std::string script_hash_source(std::string_view script);

std::string render_policy(const std::vector<CspDirective>& directives, const PageNonces& nonces,
                          const std::vector<std::string>& script_hash_sources);

// Pages mark their nonce attributes with these; the shell replaces them.
inline constexpr std::string_view kScriptNonceMarker = "__KOVA_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNonceMarker = "__KOVA_STYLE_NONCE__";
std::string apply_nonces(std::string html, const PageNonces& nonces);

}  // namespace kova::shell
