#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/application.h"
#include "store/database.h"

namespace kova::auth {

// The session identifier a request carries: the bearer header first, else the
// "sessionId" cookie. Nothing when neither holds one.
std::optional<std::string> session_id_of(const net::Request& request);
std::optional<std::string> session_id_of_bearer(std::string_view authorization);

struct SignedIn {
  int64_t user;
  std::string session_hash;
};

// The user of a live session, or nothing for an unknown, revoked or expired
// one (an expired session is removed on the way).
std::optional<SignedIn> find_signed_in(store::Database& db, std::string_view session_id, int64_t now);

// The cookie that hands a new session to a page.
std::string session_cookie(std::string_view session_id, int64_t lifetime_ms);
std::string cleared_session_cookie();

}  // namespace kova::auth
