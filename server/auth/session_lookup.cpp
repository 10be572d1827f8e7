/*
 * Leads from a request to its user in two steps: the identifier is taken from the bearer header or
 * the cookie, then its digest is looked up in the store. The store is only asked by digest, never
 * by the identifier itself, so the code that saves a session has to use the same digest.
 */
#include "auth/session_lookup.h"

#include "auth/secrets.h"
#include "store/sessions.h"

namespace kova::auth {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<std::string> cookie_value(std::string_view cookies, std::string_view name) {
  while (!cookies.empty()) {
    const auto end = cookies.find(';');
    const auto piece = trimmed(cookies.substr(0, end));
    // The size is compared first so that the character after the name exists. Requiring "=" there
    // keeps "sessionIdOld=1" from matching "sessionId".
    if (piece.size() > name.size() && piece.substr(0, name.size()) == name && piece[name.size()] == '=') {
      return std::string(piece.substr(name.size() + 1));
    }
    // The last piece must leave the loop here: npos + 1 wraps to 0, nothing would be removed and
    // the loop would not end.
    if (end == std::string_view::npos) break;
    cookies.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> session_id_of_bearer(std::string_view authorization) {
  constexpr std::string_view prefix = "Bearer ";
  if (authorization.substr(0, prefix.size()) != prefix) return std::nullopt;
  const auto id = trimmed(authorization.substr(prefix.size()));
  if (id.empty()) return std::nullopt;
  return std::string(id);
}

std::optional<std::string> session_id_of(const net::Request& request) {
  if (auto bearer = session_id_of_bearer(request.authorization)) return bearer;
  auto cookie = cookie_value(request.cookie, "sessionId");
  // A cleared cookie has an empty value and counts as no session.
  if (!cookie || cookie->empty()) return std::nullopt;
  return cookie;
}

std::optional<SignedIn> find_signed_in(store::Database& db, std::string_view session_id, int64_t now) {
  const auto hash = digest(session_id);
  const auto session = store::find_session(db, hash);
  if (!session) return std::nullopt;
  if (session->expires <= now) {
    store::delete_session(db, hash);
    return std::nullopt;
  }
  return SignedIn{session->user, hash};
}

std::string session_cookie(std::string_view session_id, int64_t lifetime_ms) {
  // Max-Age is in whole seconds, so the rest is dropped: 1500 ms becomes 1.
  return "sessionId=" + std::string(session_id) + "; Path=/; Max-Age=" + std::to_string(lifetime_ms / 1000) +
         "; Secure; SameSite=Strict";
}

std::string cleared_session_cookie() { return "sessionId=; Path=/; Max-Age=0; Secure; SameSite=Strict"; }

}  // namespace kova::auth
