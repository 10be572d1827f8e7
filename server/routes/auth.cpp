// Sign-in: one-time codes by e-mail, passwords, registration and sign-out.
#include <sodium.h>

#include "auth/secrets.h"
#include "auth/session_lookup.h"
#include "routes/fields.h"
#include "routes/route_error.h"
#include "routes/route_table.h"
#include "store/sessions.h"
#include "store/users.h"

namespace kova::routes {
namespace {

constexpr int64_t kMinute = 60 * 1000;
// In milliseconds like ctx.now(), to which it is added: 10 * 60 * 1000 = 600000.
constexpr int64_t kCodeLifetime = 10 * kMinute;
constexpr int64_t kMaxFailedAttempts = 5;
constexpr size_t kMaxCaptcha = 2000;
constexpr size_t kMaxToken = 40;
// Live codes per address and purpose: a new request voids the oldest beyond these.
constexpr int64_t kMaxLiveTokens = 3;

// Codes stay text, so leading zeros count: "0012345" matches and "12345" does not. The static
// pattern is compiled once, on the first call.
const std::regex& code_pattern() {
  static const std::regex pattern("^[0-9]{7}$");
  return pattern;
}

// Letters, digits, "$" and "_", 3 to 20 of them, never holding the product word in lower case.
const std::regex& username_pattern() {
  static const std::regex pattern("^(?!.*kova)[a-zA-Z0-9$_]{3,20}$");
  return pattern;
}

std::string lower(std::string text) {
  // A plain char may be negative for bytes above 127, which std::tolower does not accept, hence
  // the cast.
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The code is bound to its token: the digest covers both.
std::string code_digest(const std::string& token, const std::string& code) {
  return auth::digest(token + ":" + code);
}

// sodium_memcmp takes the same time wherever the bytes differ. It reads a.size() bytes from both
// strings, so the lengths must be compared first.
bool same_digest(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// An address without an account gets a token as well, stored alike, but no code is sent: the
// answer does not tell whether the address has an account.
codec::Value issue_code(Context& ctx, const std::string& purpose, const std::string& email, const char* subject,
                        bool deliver = true) {
  // The plain token goes back to the caller and the plain code to the mailbox; the stored row
  // holds just their digests, so neither can be read back from it.
  const auto token = auth::new_sign_in_token();
  const auto code = auth::new_sign_in_code();
  store::delete_expired_sign_in_tokens(ctx.db, ctx.now());
  store::Transaction tx(ctx.db);
  store::insert_sign_in_token(ctx.db, auth::digest(token),
                              {purpose, email, code_digest(token, code), ctx.now() + kCodeLifetime, 0, false});
  // Runs after the insert and in the same transaction, so the new token is among those held to the
  // limit. With three still live, a fourth request voids the first.
  store::void_older_sign_in_tokens(ctx.db, purpose, email, kMaxLiveTokens, ctx.now());
  tx.commit();
  // Sent after the commit, so no code goes out for a token that was not stored.
  if (deliver) ctx.outbox.deliver(email, subject, code);
  return codec::Record().add("token", token);
}

// Checked against when there is no account, so an unknown address costs the same time as a
// wrong password.
const std::string& stand_in_password_hash() {
  static const std::string hash = auth::hash_password("no account has this password");
  return hash;
}

// Checks a code against its token. A wrong code counts against the token,
// which is void after the fifth failure; the count is kept even though the
// route then fails.
void check_code(Context& ctx, const std::string& purpose, const std::string& email, const std::string& token,
                const std::string& code, const char* failure) {
  const auto token_hash = auth::digest(token);
  const auto row = store::find_sign_in_token(ctx.db, token_hash);
  // An unknown, voided or expired token, another purpose and another address share one answer and
  // count no attempt. The purpose keeps a sign-in code from completing a registration. A token is
  // dead from the very millisecond it expires.
  if (!row || row->voided || row->expires <= ctx.now() || row->purpose != purpose || lower(row->email) != lower(email)) {
    fail(401, failure);
  }
  // A right code leaves the token live: the caller must void it once its own work succeeds.
  if (same_digest(row->code_hash, code_digest(token, code))) return;
  // The stored count excludes this failure: with 4 stored, 4 + 1 >= 5 voids the token. Callers run
  // this check before opening their transaction, so the failing route does not undo the count.
  store::record_failed_attempt(ctx.db, token_hash, row->failed_attempts + 1 >= kMaxFailedAttempts);
  fail(401, failure);
}

struct NewSession {
  std::string id;
  std::string cookie;
};

// Opens no transaction itself; callers wrap it so the session, the login time and their own
// changes commit together. The table gets the digest of the id, while the plain id goes out in the
// cookie.
NewSession start_session(Context& ctx, int64_t user) {
  NewSession session{auth::new_session_id(), {}};
  const auto lifetime = ctx.settings.session_lifetime_ms;
  store::insert_session(ctx.db, auth::digest(session.id), user, ctx.now(), ctx.now() + lifetime);
  store::record_login(ctx.db, user, ctx.now());
  session.cookie = auth::session_cookie(session.id, lifetime);
  return session;
}

RouteReply signed_in_reply(const NewSession& session) {
  return RouteReply{codec::Record().add("sessionId", session.id), {{"Set-Cookie", session.cookie}}};
}

RouteReply request_login_email(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto email = fields.matching("email", email_pattern(), 100);
  fields.optional_text("captcha", 0, kMaxCaptcha);
  const bool known = store::find_user_by_email(ctx.db, email).has_value();
  return {issue_code(ctx, "login", email, "Your KOVA sign-in code", known), {}};
}

RouteReply attempt_otp(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto code = fields.matching("code", code_pattern(), 7);
  const auto email = fields.matching("email", email_pattern(), 100);
  const auto token = fields.text("token", 1, kMaxToken);
  check_code(ctx, "login", email, token, code, "Authentication Failed");
  const auto user = store::find_user_by_email(ctx.db, email);
  // Reached even with a right code, since tokens are stored for addresses without an account too;
  // the answer equals that of a wrong code.
  if (!user) fail(401, "Authentication Failed");
  store::Transaction tx(ctx.db);
  store::void_sign_in_token(ctx.db, auth::digest(token));
  const auto session = start_session(ctx, user->id);
  tx.commit();
  return signed_in_reply(session);
}

RouteReply login_user(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto email = fields.matching("email", email_pattern(), 100);
  const auto password = fields.text("password", 10, 50);
  fields.optional_text("captcha", 0, kMaxCaptcha);
  const auto user = store::find_user_by_email(ctx.db, email);
  if (!user) {
    auth::verify_password(stand_in_password_hash(), password);
    fail(401, "Authentication Failed");
  }
  // An account can lack a password, as those from new_account do; the first test then stops before
  // the hash is dereferenced.
  if (!user->password_hash || !auth::verify_password(*user->password_hash, password)) {
    fail(401, "Authentication Failed");
  }
  store::Transaction tx(ctx.db);
  const auto session = start_session(ctx, user->id);
  tx.commit();
  return signed_in_reply(session);
}

RouteReply logout_user(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const bool everywhere = fields.optional_boolean("everywhere").value_or(false);
  // Starts with this call's session, which must exist; signing out everywhere replaces the list
  // with what the store returns for the user.
  std::vector<std::string> ended{*call.session_hash};
  if (everywhere) {
    ended = store::delete_user_sessions(ctx.db, call.user());
  } else {
    store::delete_session(ctx.db, *call.session_hash);
  }
  // Comes after the rows are deleted, so whoever is cut off here has no stored session to come
  // back with.
  ctx.hub.close_sessions(ended);
  return RouteReply{std::nullopt, {{"Set-Cookie", auth::cleared_session_cookie()}}};
}

RouteReply request_registration_email(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto email = fields.matching("email", email_pattern(), 100);
  fields.optional_text("captcha", 0, kMaxCaptcha);
  if (store::find_user_by_email(ctx.db, email)) fail(400);
  return {issue_code(ctx, "registration", email, "Your KOVA registration code"), {}};
}

store::UserRow new_account(Context& ctx, const std::string& email, const std::string& username) {
  store::UserRow user;
  user.id = ctx.new_id();
  user.email = email;
  user.username = username;
  // "Anna" and "anna" differ as names but share the slug "anna", so the slug lookup at
  // registration refuses the second.
  user.slug = lower(username);
  user.joined = user.last_login = user.last_super = user.created = ctx.now();
  return user;
}

RouteReply submit_registration_otp(Context& ctx, const RouteCall& call) {
  const Fields fields(call.request);
  const auto code = fields.matching("code", code_pattern(), 7);
  const auto email = fields.matching("email", email_pattern(), 100);
  const auto username = fields.matching("username", username_pattern(), 20);
  const auto token = fields.text("token", 1, kMaxToken);
  // Tested before the code, so a missing agreement does not use up an attempt.
  if (!fields.boolean("agreed")) fail(400);
  check_code(ctx, "registration", email, token, code, "Verification Failed");
  // A taken name leaves the code usable, so the person can pick another one.
  if (store::find_user_by_username(ctx.db, username) || store::find_user_by_slug(ctx.db, lower(username)) ||
      store::find_user_by_email(ctx.db, email)) {
    fail(400);
  }
  store::Transaction tx(ctx.db);
  const auto user = new_account(ctx, email, username);
  store::insert_user(ctx.db, user);
  store::void_sign_in_token(ctx.db, auth::digest(token));
  const auto session = start_session(ctx, user.id);
  tx.commit();
  // Unlike the sign-in routes, the body carries no session id; the cookie alone delivers it.
  return RouteReply{std::nullopt, {{"Set-Cookie", session.cookie}}};
}

}  // namespace

void add_auth_routes(RouteTable& table) {
  table.add("requestLoginEmail", request_login_email);
  table.add("attemptOtp", attempt_otp);
  table.add("loginUser", login_user);
  table.add("logoutUser", logout_user);
  table.add("requestRegistrationEmail", request_registration_email);
  table.add("submitRegistrationOtp", submit_registration_otp);
}

}  // namespace kova::routes
