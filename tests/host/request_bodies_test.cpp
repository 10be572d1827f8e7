/*
 * Checks how a request is paired with a body that is posted separately, under an id both sides
 * know. open() announces the id and the size, deliver() brings the bytes, and take() hands them
 * over once and ends the id; forget() ends it early. awaited_size() answers only while a body is
 * still due. Each test works on a store of its own, so ids may repeat between tests.
 */
#include "shell/request_bodies.h"

#include <gtest/gtest.h>

#include <string>

namespace kova::shell {
namespace {

// Builds an id of the right length from one character. '0' to '9' and 'a' to 'f' give a valid id;
// 'g' gives one that fails on its characters alone.
std::string id_of(char digit) { return std::string(64, digit); }

TEST(RequestBodies, ABodyReachesItsRequestOnce) {
  RequestBodies bodies;
  const std::string id = id_of('a');
  // Four bytes are declared but only three arrive below, and they are accepted: the size is an
  // upper bound, not an exact count.
  ASSERT_TRUE(bodies.open(id, 4));
  EXPECT_EQ(bodies.awaited_size(id), 4u);
  ASSERT_TRUE(bodies.deliver(id, std::string("\0\xff\n", 3)));
  EXPECT_EQ(bodies.awaited_size(id), std::nullopt);  // no second post is awaited

  // Until the body is taken, a second post is told that it has already arrived, and the first
  // bytes stay as they were. After the take the id is simply unknown, hence the other text below.
  const Status again = bodies.deliver(id, "late");
  EXPECT_EQ(again.error(), "this request body has already arrived");
  auto taken = bodies.take(id);
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, std::string("\0\xff\n", 3));

  // once taken, the id is gone: neither a second take nor a post reaches anything
  EXPECT_EQ(bodies.take(id).error(), "no request body was opened under this id");
  EXPECT_EQ(bodies.deliver(id, "x").error(), "no request awaits this body");
}

TEST(RequestBodies, RefusalsSayWhatWasWrong) {
  RequestBodies bodies;
  const std::string id = id_of('b');
  ASSERT_TRUE(bodies.open(id, 3));
  // The calls run from top to bottom while the table is being built, all on the same store, so
  // their order counts. The path case replaces three characters with "../", keeping the length at
  // 64 so that only the characters are at fault.
  const struct {
    const char* what;
    Status status;
    std::string error;
  } cases[] = {
      {"unknown id", bodies.deliver(id_of('c'), "abc"), "no request awaits this body"},
      {"body over its size", bodies.deliver(id, "abcd"), "the request body is larger than declared"},
      {"id opened twice", bodies.open(id, 3), "the request body id is already in use"},
      {"short id", bodies.open("abc", 3), "a request body id is 64 lowercase hex digits"},
      {"id that is no hex", bodies.open(id_of('g'), 3), "a request body id is 64 lowercase hex digits"},
      {"path in the id", bodies.open("../" + id_of('a').substr(3), 3), "a request body id is 64 lowercase hex digits"},
      {"size over the bound", bodies.open(id_of('d'), RequestBodies::kMaxBodySize + 1), "the request body is over 64 MiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status.error(), c.error) << c.what;
  // the refused oversized body left the id waiting for a sound one
  EXPECT_TRUE(bodies.deliver(id, "abc"));
  EXPECT_EQ(bodies.take(id_of('e')).error(), "no request body was opened under this id");
}

TEST(RequestBodies, ARequestSentBeforeItsBodyArrivedFails) {
  RequestBodies bodies;
  ASSERT_TRUE(bodies.open(id_of('1'), 8));
  EXPECT_EQ(bodies.take(id_of('1')).error(), "the request body has not arrived");
}

TEST(RequestBodies, OpenIdsAreBoundedOldestFirst) {
  RequestBodies bodies;
  const std::string digits = "0123456789";
  // Opens one id more than the bound, and every open succeeds: a full store drops an old id
  // instead of refusing the new one. Each id uses one of the ten digits, so kMaxOpen may be at
  // most 9 here.
  for (std::size_t i = 0; i <= RequestBodies::kMaxOpen; ++i) ASSERT_TRUE(bodies.open(id_of(digits[i]), 1));
  EXPECT_EQ(bodies.awaited_size(id_of('0')), std::nullopt);  // the oldest made room
  EXPECT_EQ(bodies.awaited_size(id_of(digits[RequestBodies::kMaxOpen])), 1u);
  // The second oldest is still waiting, so only one id was dropped for the one that was too many.
  EXPECT_EQ(bodies.awaited_size(id_of('1')), 1u);
}

TEST(RequestBodies, AForgottenIdTakesNoBody) {
  RequestBodies bodies;
  ASSERT_TRUE(bodies.open(id_of('f'), 1));
  bodies.forget(id_of('f'));
  EXPECT_EQ(bodies.deliver(id_of('f'), "x").error(), "no request awaits this body");
  bodies.forget(id_of('f'));  // forgetting twice is harmless (a cancel after the send)
}

}  // namespace
}  // namespace kova::shell
