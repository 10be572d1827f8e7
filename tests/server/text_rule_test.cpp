// What may stand in names, labels and texts people show each other.
#include "routes/clean_text.h"
#include "service_fixture.h"

namespace kova::testing {
namespace {

using routes::TextShape;

// Each row gives the verdict for both shapes. False then true marks what a longer text may hold
// but a name may not; false twice is refused everywhere. No row passes on one line and fails over
// lines, so the one-line rule is the stricter.
TEST(TextRule, RefusesControlsEverywhereAndLineBreaksAndReorderingInNames) {
  // Some literals are split because a following letter such as "b" or "f" is a hex digit and would
  // be taken into the escape. The row with a zero byte gives its length, or the text would end at
  // "a".
  const struct {
    const char* what;
    std::string text;
    bool one_line;
    bool lines;
  } cases[] = {
      {"plain", "Night Owls", true, true},
      {"accents and CJK", "Café 夜猫子", true, true},
      {"emoji with joiner and skin tone", "👩🏽‍🚀 crew", true, true},
      {"combining marks", "Zoe\xcc\x88 n\xcc\x83", true, true},
      {"right-to-left letters and marks", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x80\x8f", true, true},
      {"line feed", "two\nlines", false, true},
      {"tab", "a\tb", false, true},
      {"NUL", std::string("a\0b", 3), false, false},
      {"carriage return", "a\rb", false, false},
      {"escape", "a\x1b[31mb", false, false},
      {"DEL", "a\x7f", false, false},
      {"next line (C1)", "a\xc2\x85" "b", false, false},
      {"C1 CSI", "a\xc2\x9b", false, false},
      {"line separator", "a\xe2\x80\xa8" "b", false, true},
      {"paragraph separator", "a\xe2\x80\xa9" "b", false, true},
      {"right-to-left override", "abc\xe2\x80\xae" "fdp.exe", false, true},
      {"left-to-right embedding", "\xe2\x80\xaa" "x", false, true},
      {"first strong isolate", "\xe2\x81\xa8" "x", false, true},
      {"pop directional isolate", "x\xe2\x81\xa9", false, true},
      {"non-breaking and zero-width spaces", "a\xc2\xa0" "b\xe2\x80\x8b" "c", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(routes::is_clean_text(c.text, TextShape::one_line), c.one_line) << c.what << " on one line";
    EXPECT_EQ(routes::is_clean_text(c.text, TextShape::lines), c.lines) << c.what << " over lines";
  }
}

class NameRoutes : public ThreePeopleFixture {};

TEST_F(NameRoutes, EveryRouteThatStoresANameRefusesUnsafeTextNamingTheField) {
  // The group has to exist and belong to nova, so that the update and chat cases are refused for
  // their text and not for a missing group or right.
  const auto group = post("createGroup", codec::Record().add("name", "Owls").add("slug", "owls").add("private", false), nova_session);
  ASSERT_EQ(group.status, 200);
  const auto group_id = codec::Value::id(id(*group.body, "id"));
  // Each request has a single bad field, which leaves no doubt about the one the reply must name.
  // The line separator and the line feed are refused here because they stand in names; the bio and
  // the description hold controls refused in either shape.
  const struct {
    const char* route;
    codec::Record request;
    const char* field;
  } cases[] = {
      {"updateProfile", codec::Record().add("name", "nova\xe2\x80\xae" "evil"), "name"},
      {"updateProfile", codec::Record().add("name", std::string("no\0va", 5)), "name"},
      {"updateProfile", codec::Record().add("bio", "hi\x1b[2J"), "bio"},
      {"createGroup", codec::Record().add("name", "Bad\xe2\x80\xa8Group").add("slug", "badgroup").add("private", false), "name"},
      {"updateGroup", codec::Record().add("id", group_id).add("name", "Owls\xc2\x85"), "name"},
      {"updateGroup", codec::Record().add("id", group_id).add("description", std::string("a\0b", 3)), "description"},
      {"createGroupChat", codec::Record().add("groupId", group_id).add("name", "chat\nroom"), "name"},
      {"draftPost", codec::Record().add("body", "<p>bell\x07</p>"), "body"},
  };
  for (const auto& c : cases) {
    const auto reply = post(c.route, c.request, nova_session);
    EXPECT_EQ(reply.status, 400) << c.route;
    // The reason is built from the field's name, as in "The bio holds characters that are not
    // allowed", so the wording must match exactly.
    EXPECT_EQ(reply.reason, std::string("The ") + c.field + " holds characters that are not allowed") << c.route;
  }
  // what stays allowed still goes through
  const auto bio = post("updateProfile", codec::Record().add("name", "Nova ✨").add("bio", "line one\nline two 👋"), nova_session);
  EXPECT_EQ(bio.status, 200);
  // Reading the profile back shows that the line feed and the emoji were stored unchanged, not
  // stripped on the way in.
  EXPECT_EQ(text(*post("getUser", codec::Value::id(nova)).body, "bio"), "line one\nline two 👋");
}

}  // namespace
}  // namespace kova::testing
