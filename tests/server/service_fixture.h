/*
 * Lets a test call the service's routes within its own process, without sockets: post builds a
 * request, hands it to the service and decodes the answer into a Reply. SetUp ties database, id
 * generator, outbox, hub and clock into one context and builds the service on it. Signing in takes
 * the ordinary way through a login mail, whose code is read back from the outbox file. A fixture
 * built on these has to run its base's SetUp first and can then add users and sessions.
 */
#pragma once

// A service over a real SQLite database in a temporary folder, with a clock
// the test moves and a stream sink that records what would go out.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "codec/decode.h"
#include "codec/encode.h"
#include "outbox.h"
#include "routes/route_names.h"
#include "service.h"
#include "store/database.h"
#include "store/ids.h"
#include "store/migrations.h"
#include "store/users.h"
#include "streams/hub.h"

namespace kova::testing {

// Keeps the decoded frames of each connection in the order they were pushed, so tests can compare
// values and not bytes.
struct RecordingSink : net::StreamSink {
  std::map<net::ConnectionId, std::vector<codec::Value>> frames;
  std::map<net::ConnectionId, std::pair<uint16_t, std::string>> closed;

  void push(net::ConnectionId connection, std::shared_ptr<const std::string> frame) override {
    frames[connection].push_back(codec::decode(*frame));
  }
  void close(net::ConnectionId connection, uint16_t code, std::string reason) override {
    // A later close of the same connection replaces the earlier one.
    closed[connection] = {code, std::move(reason)};
  }
};

struct Reply {
  int status;
  std::string reason;
  // Empty when the response had no body, so check the status or the body before reading fields
  // from it.
  std::optional<codec::Value> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class ServiceFixture : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  std::unique_ptr<store::Database> db;
  std::unique_ptr<store::IdGenerator> ids;
  std::unique_ptr<Outbox> outbox;
  streams::Hub hub;
  RecordingSink sink;
  // Milliseconds since 1970; the start value is 2023-11-14T22:13:20Z. It moves only when a test
  // changes it.
  int64_t clock = 1700000000000;
  std::unique_ptr<routes::Context> ctx;
  std::unique_ptr<Service> service;
  // The Accept-Language header every call sends (none when empty).
  std::string accept_language;

  void SetUp() override {
    // Gives 0 the first time and 1 when already initialised, as happens from the second test in a
    // process on; only a negative result is a failure.
    ASSERT_GE(sodium_init(), 0);
    dir = std::filesystem::temp_directory_path() /
          ("kova-service-test-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    // Process ids and addresses can come round again, so a folder left by an earlier run is
    // cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    db = std::make_unique<store::Database>(dir / "kova.db");
    store::migrate(*db);
    ids = std::make_unique<store::IdGenerator>(*db);
    outbox = std::make_unique<Outbox>(dir / "outbox.jsonl");
    hub.attach(sink);
    // The function reads the member at each call, so a test that moves clock changes the service's
    // time at once.
    ctx = std::make_unique<routes::Context>(routes::Context{*db, *ids, *outbox, hub, {}, [this] { return clock; }});
    ctx->settings.calls = {"wss://calls.test", "api-key", "api-secret"};
    service = std::make_unique<Service>(*ctx);
  }

  void TearDown() override {
    // The service goes before the database it works on, and the database is closed before its
    // folder is deleted.
    service.reset();
    db.reset();
    std::filesystem::remove_all(dir);
  }

  Reply post(std::string_view route, const codec::Value& request, const std::string& session = {},
             const std::string& client = "127.0.0.1") {
    net::Request http;
    http.path = routes::route_path(route);
    http.body = codec::encode(request);
    http.content_type = "application/x-msgpack";
    // Without a session no authorization is set at all, which is how tests call as a visitor.
    if (!session.empty()) http.authorization = "Bearer " + session;
    http.client_address = client;
    http.accept_language = accept_language;
    return reply_of(service->handle_post(http));
  }

  static Reply reply_of(const net::Response& response) {
    Reply reply{response.status, response.reason, std::nullopt, response.headers};
    // Expects the codec's format, so the HTML of the checkout page is read from the response
    // directly and not through here.
    if (!response.body.empty()) reply.body = codec::decode(response.body);
    return reply;
  }

  // A user stored directly, for tests that are not about signing in.
  int64_t add_user(const std::string& username, const std::string& dm_preference = "open") {
    store::UserRow user;
    user.id = ctx->new_id();
    // The same address that sign_in builds, so a user added here can sign in by username.
    user.email = username + "@example.test";
    user.username = user.slug = username;
    user.dm_preference = dm_preference;
    user.joined = user.last_login = user.last_super = user.created = clock;
    store::insert_user(*db, user);
    return user.id;
  }

  nlohmann::json last_mail() {
    std::ifstream in(outbox->file());
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // Takes the last line, the newest mail. With no mail yet the text is empty and parse throws.
    return nlohmann::json::parse(last);
  }

  std::string request_code(const std::string& email) {
    const auto reply = post("requestLoginEmail", codec::Record().add("email", email));
    EXPECT_EQ(reply.status, 200);
    return text(*reply.body, "token");
  }

  Reply attempt(const std::string& email, const std::string& token, const std::string& code) {
    return post("attemptOtp", codec::Record().add("code", code).add("email", email).add("token", token));
  }

  // Signs the user in with a code from the outbox and gives the session identifier.
  std::string sign_in(const std::string& username) {
    const auto email = username + "@example.test";
    // Asking for the code writes the mail that is read next, so this has to come first. The token
    // and the code belong to the same request.
    const auto token = request_code(email);
    const auto reply = attempt(email, token, last_mail()["code"].get<std::string>());
    EXPECT_EQ(reply.status, 200);
    return text(*reply.body, "sessionId");
  }

  static const codec::Value& field(const codec::Value& record, std::string_view key) {
    const auto* value = record.get<codec::Record>()->find(key);
    // A missing field fails the test with its name. The result refers into the record and must not
    // outlive it.
    if (!value) throw std::runtime_error("no field " + std::string(key));
    return *value;
  }
  static std::string text(const codec::Value& record, std::string_view key) {
    return *field(record, key).get<std::string>();
  }
  static int64_t id(const codec::Value& record, std::string_view key) {
    // Ids are codec::Int64 values, a type apart from the doubles used for plain numbers.
    return field(record, key).get<codec::Int64>()->value;
  }
};

// Three people, each signed in with a session of their own; most route tests start here.
class ThreePeopleFixture : public ServiceFixture {
 protected:
  int64_t nova = 0, pixel = 0, rune = 0;
  std::string nova_session, pixel_session, rune_session;
  net::ConnectionId next_connection = 1;

  // The users are stored before they sign in, and they sign in one after another because sign_in
  // takes the newest mail as its own.
  void SetUp() override {
    ServiceFixture::SetUp();
    nova = add_user("nova");
    pixel = add_user("pixel");
    rune = add_user("rune");
    nova_session = sign_in("nova");
    pixel_session = sign_in("pixel");
    rune_session = sign_in("rune");
  }
};

}  // namespace kova::testing
