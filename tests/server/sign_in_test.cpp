// Signing in with codes and passwords, registering, signing out and the
// session rules that every route shares.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

#include "auth/secrets.h"
#include "service_fixture.h"

namespace kova::testing {
namespace {

// The clock the tests move counts in milliseconds, so ten minutes are 600000 and `10 * kMinute -
// 1` is the last instant before them.
constexpr int64_t kMinute = 60 * 1000;

// Gives each test one account, nova. The tests take its address to be the one in `email`, and
// pixel's to follow the same pattern, so both rely on the form that add_user gives an address.
class SignIn : public ServiceFixture {
 protected:
  const std::string email = "nova@example.test";
  void SetUp() override {
    ServiceFixture::SetUp();
    add_user("nova");
  }
  // Reads the newest mail, so the result changes with the next request that sends one. A test that
  // asks for a second code must save the first beforehand.
  std::string code() { return last_mail()["code"].get<std::string>(); }
  // Gives seven digits that are sure to differ from the code: "0000000" turns into "0000001",
  // everything else into "0000000". The shape has to stay valid, because a malformed code is
  // answered 400 and does not count as an attempt.
  std::string wrong(const std::string& code) { return code == "0000000" ? "0000001" : "0000000"; }
};

TEST_F(SignIn, CodeFromTheOutboxOpensASessionInBodyAndCookie) {
  const auto token = request_code(email);
  const auto mail = last_mail();
  EXPECT_EQ(mail["recipient"], email);
  EXPECT_TRUE(std::regex_match(mail["code"].get<std::string>(), std::regex("^[0-9]{7}$")));
  EXPECT_LE(token.size(), 40u);

  const auto reply = attempt(email, token, code());
  ASSERT_EQ(reply.status, 200);
  const auto session = text(*reply.body, "sessionId");
  EXPECT_TRUE(std::regex_match(session, std::regex("^[a-zA-Z0-9_-]{43}$")));
  // Stops the test here if there is no header, since the next lines index the first one.
  ASSERT_EQ(reply.headers.size(), 1u);
  EXPECT_EQ(reply.headers[0].first, "Set-Cookie");
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // test. The semicolon proves that the cookie's value ends where the session id does.
  EXPECT_EQ(reply.headers[0].second.rfind("sessionId=" + session + ";", 0), 0u);

  // The id from the body is put to use, which shows that the session exists and belongs to nova.
  const auto me = post("getCurrentUser", codec::Record(), session);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(text(field(*me.body, "user"), "username"), "nova");
}

TEST_F(SignIn, CodeIsUsableOnce) {
  const auto token = request_code(email);
  const auto good = code();
  ASSERT_EQ(attempt(email, token, good).status, 200);
  // Token, address and code are the same as in the line before, so it is the earlier success that
  // makes this one fail.
  EXPECT_EQ(attempt(email, token, good).status, 401);
}

TEST_F(SignIn, FiveWrongCodesVoidTheToken) {
  const auto token = request_code(email);
  // The right code is saved first and tried after the loop. Its refusal shows that the token
  // itself is dead, not just that wrong codes are turned away.
  const auto good = code();
  for (int i = 0; i < 5; ++i) {
    const auto reply = attempt(email, token, wrong(good));
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(reply.reason, "Authentication Failed");
  }
  EXPECT_EQ(attempt(email, token, good).status, 401);
}

// The lower side of the limit: four failures are survived, a fifth is not.
TEST_F(SignIn, FourWrongCodesStillLeaveTheRightOneWorking) {
  const auto token = request_code(email);
  const auto good = code();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(attempt(email, token, wrong(good)).status, 401);
  EXPECT_EQ(attempt(email, token, good).status, 200);
}

TEST_F(SignIn, CodeExpiresAfterTenMinutes) {
  auto token = request_code(email);
  // At 599999 ms the code still works, at exactly 600000 ms it no longer does. The second half
  // needs a new token because the first was used up, and its time runs from the later request.
  clock += 10 * kMinute - 1;
  EXPECT_EQ(attempt(email, token, code()).status, 200);
  token = request_code(email);
  clock += 10 * kMinute;
  EXPECT_EQ(attempt(email, token, code()).status, 401);
}

TEST_F(SignIn, CodeBelongsToItsTokenAndAddress) {
  const auto first = request_code(email);
  // Has to be saved before pixel's request below, as that mail becomes the last one.
  const auto first_code = code();
  add_user("pixel");
  const auto second = request_code("pixel@example.test");
  // Each of the two refusals mixes one user's data with the other's token or address. The right
  // combination comes last and shows that a failed try under pixel's address did not void nova's
  // token.
  EXPECT_EQ(attempt(email, second, first_code).status, 401);
  EXPECT_EQ(attempt("pixel@example.test", first, first_code).status, 401);
  EXPECT_EQ(attempt(email, first, first_code).status, 200);
}

TEST_F(SignIn, MalformedRequestsAreRefusedBeforeAnyCheck) {
  const auto token = request_code(email);
  // In order: too short, too long, a letter among the digits, a bad address, no token, a number
  // where text is expected, and a body that is no record.
  const std::vector<codec::Value> bad = {
      codec::Record().add("code", "123456").add("email", email).add("token", token),
      codec::Record().add("code", "12345678").add("email", email).add("token", token),
      codec::Record().add("code", "12a4567").add("email", email).add("token", token),
      codec::Record().add("code", "1234567").add("email", "not-an-address").add("token", token),
      codec::Record().add("code", "1234567").add("email", email),
      codec::Record().add("code", codec::Value::number(1234567)).add("email", email).add("token", token),
      codec::Value("1234567"),
  };
  // Five of the seven requests carry the real token, as many as would void it if they counted, so
  // the success that follows is a real proof.
  for (const auto& request : bad) EXPECT_EQ(post("attemptOtp", request).status, 400);
  EXPECT_EQ(attempt(email, token, code()).status, 200) << "refused requests must not count as failed attempts";
}

TEST_F(SignIn, AnswersDoNotTellWhetherAnAddressHasAnAccount) {
  const auto unknown = post("requestLoginEmail", codec::Record().add("email", "nobody@example.test"));
  const auto known = post("requestLoginEmail", codec::Record().add("email", email));
  EXPECT_EQ(unknown.status, known.status);
  // Two tokens differ in content, so their lengths are what can be compared.
  EXPECT_EQ(text(*unknown.body, "token").size(), text(*known.body, "token").size());
  // Only the account's owner gets a code.
  EXPECT_EQ(last_mail()["recipient"], email);
  // The known address was asked second, so the last mail would be nova's even if the other request
  // had sent one. Counting the lines of the outbox settles it: one line, one mail.
  // istreambuf_iterator is needed because istream_iterator would skip the newlines.
  std::ifstream mails(outbox->file());
  EXPECT_EQ(std::count(std::istreambuf_iterator<char>(mails), std::istreambuf_iterator<char>(), '\n'), 1);
  // The token handed out for the unknown address fails just as a wrong code does.
  EXPECT_EQ(attempt("nobody@example.test", text(*unknown.body, "token"), "1234567").status, 401);
}

TEST_F(SignIn, ANewCodeVoidsTheOldestBeyondThreeLiveOnes) {
  std::vector<std::pair<std::string, std::string>> issued;  // token, code
  for (int i = 0; i < 4; ++i) {
    const auto token = request_code(email);
    // The code is read inside the loop, while its mail is still the last.
    issued.emplace_back(token, last_mail()["code"].get<std::string>());
  }
  EXPECT_EQ(attempt(email, issued[0].first, issued[0].second).status, 401);
  // Tokens 1 to 3 are used one after another, so signing in with one leaves the others valid.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(attempt(email, issued[i].first, issued[i].second).status, 200) << i;
}

TEST_F(SignIn, PasswordSignIn) {
  const auto user = store::find_user_by_email(*db, email);
  // The hash is written straight to the table, since the account starts without a password.
  db->query("UPDATE users SET password_hash = ?1 WHERE id = ?2")
      .bind(1, auth::hash_password("correct horse battery"))
      .bind(2, user->id)
      .run();
  auto login = [&](const std::string& address, const std::string& password) {
    return post("loginUser", codec::Record().add("email", address).add("password", password).add("captcha", ""));
  };
  EXPECT_EQ(login(email, "correct horse battery").status, 200);
  // A wrong password and an unknown address get the same status, while a password that is too
  // short is refused as malformed.
  EXPECT_EQ(login(email, "wrong horse battery").status, 401);
  EXPECT_EQ(login("nobody@example.test", "correct horse battery").status, 401);
  EXPECT_EQ(login(email, "short").status, 400);
}

TEST_F(SignIn, AccountWithoutPasswordCannotSignInWithOne) {
  // The password is well formed and the captcha field is left out, so 401 comes from the account
  // having no password and not from the request's shape.
  const auto reply = post("loginUser", codec::Record().add("email", email).add("password", "anything at all"));
  EXPECT_EQ(reply.status, 401);
}

TEST_F(SignIn, LogoutRevokesTheSessionAndLaterCallsAnswer498) {
  const auto session = sign_in("nova");
  EXPECT_EQ(post("logoutUser", codec::Record(), session).status, 200);
  const auto after = post("getCurrentUser", codec::Record(), session);
  EXPECT_EQ(after.status, 498);
  // Any route, even one that needs no session.
  EXPECT_EQ(post("getUsers", codec::List{}, session).status, 498);
}

TEST_F(SignIn, LogoutEverywhereEndsEverySessionOfTheUser) {
  const auto first = sign_in("nova");
  const auto second = sign_in("nova");
  // The comma operator runs add_user first and yields the session of sign_in.
  const auto other = (add_user("pixel"), sign_in("pixel"));
  EXPECT_EQ(post("logoutUser", codec::Record().add("everywhere", true), first).status, 200);
  EXPECT_EQ(post("getCurrentUser", codec::Record(), second).status, 498);
  EXPECT_EQ(post("getCurrentUser", codec::Record(), other).status, 200);
}

TEST_F(SignIn, ExpiredSessionAnswers498) {
  const auto session = sign_in("nova");
  // A session as old as its full lifetime has already ended, the same boundary as for codes.
  clock += ctx->settings.session_lifetime_ms;
  EXPECT_EQ(post("getCurrentUser", codec::Record(), session).status, 498);
}

TEST_F(SignIn, SessionCookieAuthenticatesToo) {
  const auto session = sign_in("nova");
  // Built by hand so that the session travels in the cookie header alone. The other cookie in
  // front of it makes the service search for the right name.
  net::Request http;
  http.path = "/get-current-user";
  http.body = codec::encode(codec::Record());
  http.content_type = "application/x-msgpack";
  http.cookie = "theme=dark; sessionId=" + session;
  EXPECT_EQ(service->handle_post(http).status, 200);
  // 43 characters from the allowed set have the shape of a real id, so this is an unknown session
  // and not a malformed one.
  http.cookie = "sessionId=" + std::string(43, 'x');
  EXPECT_EQ(service->handle_post(http).status, 498);
}

TEST_F(SignIn, RateLimitsArePerRouteAndAddressAndSlide) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(post("requestLoginEmail", codec::Record().add("email", email)).status, 200);
  // The sixth request names another email address, so what is exhausted is the client's budget on
  // this route. Another client and another route still get through.
  EXPECT_EQ(post("requestLoginEmail", codec::Record().add("email", "other@example.test")).status, 429);
  EXPECT_EQ(post("requestLoginEmail", codec::Record().add("email", "other@example.test"), {}, "127.0.0.2").status, 200);
  EXPECT_NE(post("attemptOtp", codec::Record(), {}).status, 429);
  // The clock stood still during the loop, so all the earlier requests are five minutes old here
  // and have left the window.
  clock += 5 * kMinute;
  EXPECT_EQ(post("requestLoginEmail", codec::Record().add("email", email)).status, 200);
}

TEST_F(SignIn, RateLimitsHoldPerEmailAddressAcrossClientAddresses) {
  const auto request = [&](const std::string& address, const std::string& client) {
    return post("requestLoginEmail", codec::Record().add("email", address), {}, client).status;
  };
  // Each request comes from a different client, which leaves the limit per email address as the
  // one that can refuse the sixth.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(request(email, "10.0.0." + std::to_string(i)), 200);
  EXPECT_EQ(request(email, "10.0.1.1"), 429);
  EXPECT_EQ(request("NOVA@example.test", "10.0.1.2"), 429) << "the address is compared without case";
  EXPECT_EQ(request("other@example.test", "10.0.1.3"), 200);
  // Guessing codes from many client addresses is held to the per-address budget of attempts.
  const auto token = text(*post("requestLoginEmail", codec::Record().add("email", "other@example.test"), {}, "10.0.2.0").body, "token");
  int refused = 0;
  // Eleven clients make one attempt each. Exactly one refusal means that ten attempts are let
  // through for the address.
  for (int i = 0; i < 11; ++i) {
    const auto attempt_request = codec::Record().add("code", "0000000").add("email", "other@example.test").add("token", token);
    if (post("attemptOtp", attempt_request, {}, "10.0.3." + std::to_string(i)).status == 429) ++refused;
  }
  EXPECT_EQ(refused, 1);
}

// Begins each test with a registration already requested. `token` belongs to that request, and
// submit pairs it with the code from the last mail.
class Registration : public ServiceFixture {
 protected:
  const std::string email = "new@example.test";
  std::string token;

  void SetUp() override {
    ServiceFixture::SetUp();
    const auto reply = post("requestRegistrationEmail", codec::Record().add("email", email));
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with an empty
    // token.
    ASSERT_EQ(reply.status, 200);
    token = text(*reply.body, "token");
  }

  Reply submit(const std::string& username, bool agreed = true, std::optional<std::string> code = std::nullopt) {
    // The argument of value_or is evaluated even when a code is passed, so a mail with a code must
    // exist in either case. A mail sent in between would supply the wrong default.
    return post("submitRegistrationOtp", codec::Record()
                                             .add("code", code.value_or(last_mail()["code"].get<std::string>()))
                                             .add("email", email)
                                             .add("username", username)
                                             .add("token", token)
                                             .add("agreed", agreed));
  }
};

TEST_F(Registration, CreatesTheAccountWithTheSessionOnlyInTheCookie) {
  const auto reply = submit("Newcomer");
  ASSERT_EQ(reply.status, 200);
  EXPECT_FALSE(reply.body);
  ASSERT_EQ(reply.headers.size(), 1u);
  const auto cookie = reply.headers[0].second;
  // "sessionId=" is 10 characters long and the id 43.
  const auto session = cookie.substr(10, 43);
  const auto me = post("getCurrentUser", codec::Record(), session);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(text(field(*me.body, "user"), "username"), "Newcomer");
  EXPECT_EQ(text(field(*me.body, "user"), "slug"), "newcomer");
}

TEST_F(Registration, RefusesBadNamesAndMissingAgreementWithoutBurningTheCode) {
  add_user("taken");
  EXPECT_EQ(submit("TAKEN").status, 400);
  EXPECT_EQ(submit("mykova").status, 400);
  EXPECT_EQ(submit("ab").status, 400);
  EXPECT_EQ(submit("has space").status, 400);
  EXPECT_EQ(submit("fine_name", false).status, 400);
  // The same code succeeds after five refusals, as many as the wrong codes that void a token at
  // sign-in.
  EXPECT_EQ(submit("fine_name").status, 200);
}

TEST_F(Registration, WrongCodeFailsVerification) {
  const auto good = last_mail()["code"].get<std::string>();
  // The same choice as SignIn's `wrong`, which this fixture does not inherit.
  const auto reply = submit("fine_name", true, good == "0000000" ? "0000001" : "0000000");
  EXPECT_EQ(reply.status, 401);
  EXPECT_EQ(reply.reason, "Verification Failed");
}

TEST_F(Registration, RegisteredAddressIsRefused) {
  ASSERT_EQ(submit("fine_name").status, 200);
  // Unlike a login request, which answers alike for known and unknown addresses, this one does
  // reveal that the address is taken.
  EXPECT_EQ(post("requestRegistrationEmail", codec::Record().add("email", email)).status, 400);
}

TEST_F(Registration, LoginCodeCannotRegister) {
  add_user("nova");
  const auto login_token = request_code("nova@example.test");
  // Written out because submit is tied to the fixture's own address and token. Code, address and
  // token match each other and the rest is valid, so the refusal rests on what the token was
  // issued for.
  const auto reply = post("submitRegistrationOtp", codec::Record()
                                                       .add("code", last_mail()["code"].get<std::string>())
                                                       .add("email", "nova@example.test")
                                                       .add("username", "another")
                                                       .add("token", login_token)
                                                       .add("agreed", true));
  EXPECT_EQ(reply.status, 401);
}

}  // namespace
}  // namespace kova::testing
