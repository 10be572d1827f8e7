#pragma once

#include <cstdint>
#include <string>

namespace kova::auth {

struct CallGrant {
  std::string identity;      // who joins
  std::string display_name;  // how the others see them
  std::string room;
  int64_t now_seconds;
  int64_t lifetime_seconds;
};

// A conferencing access token: a JSON Web Token signed with HMAC-SHA256 by the
// API secret, issued by the API key, granting entry to one room.
std::string make_call_token(const CallGrant& grant, const std::string& api_key, const std::string& api_secret);

}  // namespace kova::auth
