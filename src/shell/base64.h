#pragma once
// Standard base64 (RFC 4648 alphabet, padded), read strictly: anything else is refused, never guessed at.
#include <optional>
#include <string>
#include <string_view>

namespace kova::shell {

std::string base64_encode(std::string_view bytes);
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace kova::shell
