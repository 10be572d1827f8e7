// How a request finds its route, and the answers that come before any route runs.
#include "routes/route_list.h"
#include "routes/route_table.h"
#include "service_fixture.h"

namespace kova::testing {
namespace {

// Sends requests to the service and checks which route answers, with what status, and what the
// first few routes return. The tests of paths, content types and broken bodies use raw, which
// hands the service an HTTP request built by hand; the tests of route behaviour use the fixture's
// post with codec values. RouteTable is tested on its own, without a service.
class Dispatch : public ServiceFixture {
 protected:
  net::Response raw(const std::string& path, std::string body, std::string content_type = "application/x-msgpack") {
    net::Request http;
    http.path = path;
    http.body = std::move(body);
    http.content_type = std::move(content_type);
    return service->handle_post(http);
  }
};

TEST_F(Dispatch, EveryCatalogueRouteIsServedOrNotImplemented) {
  // A fixed count, so adding or removing a catalogue route fails here until the number is changed
  // too.
  EXPECT_EQ(routes::all_route_names().size(), 233u);
  for (auto name : routes::all_route_names()) {
    const auto response = raw(routes::route_path(name), codec::encode(codec::Record()));
    // Anything but 404 means the path was recognised: the empty record may well earn a 400 or a
    // 401, and both pass.
    EXPECT_NE(response.status, 404) << name;
    if (response.status == 501) {
      EXPECT_EQ(response.reason, "Not Implemented") << name;
    }
  }
}

// Whether a route needs a session comes from the rules the interface's route table reads too: a
// route that needs one refuses a caller without one before it runs, and the others serve them.
TEST_F(Dispatch, EachServedRouteAsksForASessionExactlyWhenTheSharedRulesSay) {
  for (const auto& rules : routes::route_list()) {
    // raw only sends POST requests, and streams are not served that way.
    if (rules.stream) continue;
    const auto response = raw(routes::route_path(rules.name), codec::encode(codec::Record()));
    // A route that is not implemented answers 501 whatever the caller sends, so it says nothing
    // about sessions.
    if (response.status == 501) continue;
    // Comparing the two truth values checks both directions: a protected route must answer 401,
    // and an open one may answer anything else, including 400 for the empty record.
    EXPECT_EQ(response.status == 401, rules.needs_session) << rules.name << " answered " << response.status;
  }
}

TEST(RouteTable, ServesOnlyTheCataloguesPostRoutes) {
  routes::RouteTable table;
  const auto nothing = [](routes::Context&, const routes::RouteCall&) { return routes::RouteReply{}; };
  EXPECT_THROW(table.add("makeCoffee", nothing), std::logic_error);
  EXPECT_THROW(table.add("listenToPosts", nothing), std::logic_error) << "a stream is no POST route";
  // The table gets just a name and a handler, so the session rule and the rate limit checked below
  // must come from the shared rules.
  table.add("attemptOtp", nothing);
  // Fatal, because the next lines dereference the result.
  ASSERT_NE(table.find("attemptOtp"), nullptr);
  EXPECT_FALSE(table.find("attemptOtp")->needs_session);
  EXPECT_EQ(table.find("attemptOtp")->rate_limit->requests, 10);
}

TEST_F(Dispatch, AnswersBeforeTheRoute) {
  struct Case {
    const char* path;
    std::string body;
    const char* content_type;
    int status;
    const char* reason;
  };
  // Each row aims at one answer. The path must be in its dashed form, so /getUsers is unknown. The
  // content type is judged without its parameters. The bodies refused with 400 are empty, have a
  // second value after the first, hold an extension, or give a record where get-users wants a
  // list. Explicit lengths keep the zero byte in the extension body, which a plain C string would
  // cut off.
  const std::vector<Case> cases = {
      {"/no-such-route", codec::encode(codec::Record()), "application/x-msgpack", 404, "Not Found"},
      {"/getUsers", codec::encode(codec::List{}), "application/x-msgpack", 404, "Not Found"},
      {"/get-users", codec::encode(codec::List{}), "text/plain", 415, "Unsupported Media Type"},
      {"/get-users", "", "application/x-msgpack", 400, "Invalid Request"},
      {"/get-users", std::string("\x90\x90", 2), "application/x-msgpack", 400, "Invalid Request"},
      {"/get-users", std::string("\xd4\x72\x00", 3), "application/x-msgpack", 400, "Invalid Request"},
      {"/get-users", codec::encode(codec::Record()), "application/x-msgpack", 400, "Invalid Request"},
      {"/get-users", codec::encode(codec::List{}), "application/x-msgpack; charset=binary", 200, "OK"},
      // Text that is not UTF-8 and repeated keys never reach a route, whatever the field.
      {"/request-login-email", codec::encode(codec::Record().add("email", "nova\xc0\xae@demo.test")),
       "application/x-msgpack", 400, "Invalid Request"},
      {"/request-login-email", codec::encode(codec::Record().add("email", "\xed\xa0\x80@demo.test")),
       "application/x-msgpack", 400, "Invalid Request"},
      {"/request-login-email",
       codec::encode(codec::Record().add("email", "nova@demo.test").add("email", "pixel@demo.test")),
       "application/x-msgpack", 400, "Invalid Request"},
      {"/get-current-user", codec::encode(codec::Record()), "application/x-msgpack", 401, "Unauthorized"},
      {"/get-nx-projects", codec::encode(codec::Record()), "application/x-msgpack", 501, "Not Implemented"},
  };
  for (const auto& c : cases) {
    const auto response = raw(c.path, c.body, c.content_type);
    // The path alone does not identify a row, as several share /get-users, so the content type is
    // printed too.
    EXPECT_EQ(response.status, c.status) << c.path << " " << c.content_type;
    EXPECT_EQ(response.reason, c.reason) << c.path;
  }
}

TEST_F(Dispatch, IdentifiersTravelAsInt64AndUsersKeepTheirOrder) {
  const auto first = add_user("first");
  const auto second = add_user("second");
  // 42 belongs to no user and is left out of the reply without an error. The other two are asked
  // for in reverse order of creation, so a reply sorted by id would fail.
  const auto reply = post("getUsers", codec::List{codec::Value::id(second), codec::Value::id(42), codec::Value::id(first)});
  ASSERT_EQ(reply.status, 200);
  const auto& users = *reply.body->get<codec::List>();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(id(users[0], "id"), second);
  EXPECT_EQ(id(users[1], "id"), first);
  // Above 2^53 a double can no longer hold each whole number, so an id sent as one could come back
  // changed.
  EXPECT_GT(second, int64_t{1} << 53) << "identifiers must need all 64 bits on the client";
  // Points are a 64-bit integer while the group limit is a plain number; a client sees different
  // types for the two, so the kind is checked and not the value.
  EXPECT_TRUE(field(users[0], "points").is<codec::Int64>());
  EXPECT_TRUE(field(users[0], "groupLimit").is<double>());
  EXPECT_TRUE(field(users[0], "joined").is<codec::Date>());
}

TEST_F(Dispatch, UserLookups) {
  const auto nova = add_user("Nova_X");
  // The slug is set by hand to the lower-case form, so the lookups below can tell it from the name
  // Nova_X.
  db->query("UPDATE users SET slug = 'nova_x' WHERE id = ?1").bind(1, nova).run();
  EXPECT_EQ(id(*post("getUser", codec::Value::id(nova)).body, "id"), nova);
  EXPECT_EQ(id(*post("getUser", "nova_x").body, "id"), nova);
  // The name with its capitals is refused as invalid, not answered with 404 as the unknown id on
  // the next line is.
  EXPECT_EQ(post("getUser", "Nova_X").status, 400);
  EXPECT_EQ(post("getUser", codec::Value::id(7)).status, 404);
  EXPECT_EQ(id(*post("getUserByName", "nova_x").body, "id"), nova);

  add_user("novice");
  add_user("percent%");
  const auto suggest = [&](const std::string& prefix) {
    return post("suggestUsers", codec::Record().add("prefix", prefix)).body->get<codec::List>()->size();
  };
  // Case is ignored: NOV finds both Nova_X and novice.
  EXPECT_EQ(suggest("NOV"), 2u);
  // Three users exist by now, and an unescaped % would match them all. The name percent% contains
  // the sign but does not start with it, so the right answer is none.
  EXPECT_EQ(suggest("%"), 0u) << "wildcards in a prefix match only themselves";
  EXPECT_EQ(post("suggestUsers", codec::Record().add("prefix", "")).status, 400);
}

TEST_F(Dispatch, NotificationsMarkAndDeleteOnlyTheirOwn) {
  add_user("nova");
  add_user("pixel");
  const auto nova = sign_in("nova");
  const auto pixel = sign_in("pixel");
  const auto mine = id(*post("testNotification", codec::Record(), nova).body, "id");
  const auto theirs = id(*post("testNotification", codec::Record(), pixel).body, "id");
  // Both ids go out under nova's session. The foreign one is passed over silently, so the calls
  // still answer 200 and the effect has to be read from each person's own list.
  const auto ids = codec::List{codec::Value::id(mine), codec::Value::id(theirs)};
  EXPECT_EQ(post("markNotificationsRead", codec::Record().add("notificationIds", ids), nova).status, 200);
  // Pixel's count is checked as well as nova's, since a route that ignored the owner would bring
  // both to 0.
  EXPECT_EQ(field(*post("listNotifications", codec::Record(), pixel).body, "unreadCount"), codec::Value::number(1));
  EXPECT_EQ(field(*post("listNotifications", codec::Record(), nova).body, "unreadCount"), codec::Value::number(0));
  EXPECT_EQ(post("deleteNotifications", codec::Record().add("notificationIds", ids), nova).status, 200);
  EXPECT_TRUE(field(*post("listNotifications", codec::Record(), nova).body, "notifications").get<codec::List>()->empty());
  EXPECT_EQ(field(*post("listNotifications", codec::Record(), pixel).body, "notifications").get<codec::List>()->size(), 1u);
  // One above the largest accepted limit; the value is refused rather than lowered.
  EXPECT_EQ(post("listNotifications", codec::Record().add("limit", 101.0), nova).status, 400);
}

TEST_F(Dispatch, AnalyticsEventsAreCheckedAndStored) {
  const auto event = [&](const std::string& action) {
    return post("trackAnalytic", codec::Record().add("action", action).add("component", "login_email_form").add("data", codec::Record().add("step", "email")));
  };
  EXPECT_EQ(event("form_submit").status, 200);
  // An action that is not known is refused, though the component and data are the same as in the
  // accepted event.
  EXPECT_EQ(event("made_up").status, 400);
  auto q = db->query("SELECT count(*) FROM analytics_events");
  q.step();
  // Exactly one row shows both that the accepted event was stored and that the refused one left
  // nothing behind.
  EXPECT_EQ(q.integer(0), 1);
}

}  // namespace
}  // namespace kova::testing
