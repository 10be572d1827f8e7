// People, their sign-ins, friendships, groups, badges and notifications come back from the
// database as they were written, every optional field both present and absent.
#include "store/analytics.h"
#include "store/notifications.h"
#include "store/sessions.h"
#include "store/social.h"
#include "store_columns_fixture.h"

namespace kova::testing {
namespace {

// The filled-in record sets the optional fields that `person` leaves alone, so the two passes of
// the loop cover a value and its absence. Ids 11 and 12 stay clear of the 1 and 2 that the
// fixture's own users hold.
TEST_F(StoreColumns, Users) {
  const store::UserRow full{.id = 11,
                            .email = "nova@example.com",
                            .username = "Nova",
                            .slug = "nova-1",
                            .name = "Nova Star",
                            .bio = "Plays at night",
                            .chat_color = "#ff8800",
                            .profile_picture = "avatars/nova.png",
                            .password_hash = "$argon2id$hash",
                            .bot = true,
                            .staff = true,
                            .points = 420,
                            .post_count = 17,
                            .group_limit = 9,
                            .dm_preference = "friends",
                            .joined = 1001,
                            .last_login = 1002,
                            .last_super = 1003,
                            .created = 1004,
                            .updated = 1005};
  for (const auto& user : {full, person(12, "quiet")}) {
    store::insert_user(*db, user);
    expect_whole(store::kUsersTable, user, store::find_user(*db, user.id));
  }
  // The list form of `expect_whole` wants exactly one row. Of the usernames stored here (ember,
  // pixel, Nova, quiet) one begins with "nov", and it does so in another letter case.
  expect_whole(store::kUsersTable, full, store::find_users_by_prefix(*db, "nov", 5));
}

// Ember gets the badge with a description and pixel the one without. One badge per person keeps
// each list at the single row that `expect_whole` demands; a second grant to either of them would
// fail the size check.
TEST_F(StoreColumns, BadgesAndTheirGrants) {
  const store::BadgeRow early{31, "Early Bird", "🐦", "Joined in the first week", 500};
  const store::BadgeRow plain{32, "Plain", "⬜", std::nullopt, 501};
  const store::BadgeGrantRow favourite{early.id, kEmber, 600, true};
  const store::BadgeGrantRow held{plain.id, kPixel, 601, false};
  // The badges go in before the grants, which name them by id.
  for (const auto& badge : {early, plain}) store::insert_badge(*db, badge);
  for (const auto& grant : {favourite, held}) {
    store::insert_badge_grant(*db, grant);
    expect_whole(store::kBadgeGrantsTable, grant, store::badge_grants_of(*db, grant.user));
  }
  expect_whole(store::kBadgesTable, early, store::badges_of_user(*db, kEmber));
  expect_whole(store::kBadgesTable, plain, store::badges_of_user(*db, kPixel));
}

TEST_F(StoreColumns, Sessions) {
  // The length is given because the second byte is zero: built from the bare literal, the string
  // would end after one byte. Three escaped bytes, a space and "session" make 11.
  const std::string digest("\x01\x00\xfe session", 11);
  store::insert_session(*db, digest, kEmber, 700, 800);
  // The digest is passed beside the record and is no field of it, so what checks it here is that
  // the lookup finds the row.
  expect_whole(store::kSessionsTable, store::SessionRow{kEmber, 700, 800}, store::find_session(*db, digest));
}

TEST_F(StoreColumns, SignInTokens) {
  // The literal is split after \xff because the "c" of "code" is itself a hex digit and would be
  // read into the escape. Two bytes and four letters make the 6.
  const store::SignInTokenRow used{"login", "ember@example.com", std::string("\x00\xff" "code", 6), 900, 3, true};
  const store::SignInTokenRow fresh{"registration", "new@example.com", "code", 901, 0, false};
  // The first digest starts with a zero byte, so code that treated it as a C string would see an
  // empty key.
  for (const auto& [digest, token] : {std::pair{std::string("\x00t1", 3), used}, std::pair{std::string("t2"), fresh}}) {
    store::insert_sign_in_token(*db, digest, token);
    expect_whole(store::kSignInTokensTable, token, store::find_sign_in_token(*db, digest));
  }
}

TEST_F(StoreColumns, Friendships) {
  store::insert_friend_request(*db, 41, kPixel, kEmber, 1100);
  store::FriendshipRow friendship{41, kPixel, kEmber, std::nullopt, 1100};
  // The request was stored with pixel first, yet it is looked up with ember first: the pair has to
  // be found in either order, and the row must still keep its own order.
  expect_whole(store::kFriendshipsTable, friendship, store::find_friendship(*db, kEmber, kPixel));
  store::accept_friendship(*db, 41, 1200);
  // Accepting may change this one field. The expected record is adjusted rather than rebuilt, so a
  // change to the creation time or to either person would show.
  friendship.accepted = 1200;
  expect_whole(store::kFriendshipsTable, friendship, store::find_friendship(*db, kEmber, kPixel));
}

// The member count is the database's own: an insert leaves it to the triggers.
TEST_F(StoreColumns, Groups) {
  store::GroupRow full{51, "Night-Owls", "Night Owls", kEmber, kPixel, true, "icons/owl.png", "bg/night.png", 1300,
                       1301, 99, "Awake after midnight"};
  store::GroupRow bare{52, "bare", "Bare", kPixel, kPixel, false, std::nullopt, std::nullopt, 1302,
                       std::nullopt, 0, std::nullopt};
  // Pointers let the loop correct the originals, as `full` is compared again below. The 99 it was
  // given must not be stored: the expected count is 0 straight after the insert.
  for (auto* group : {&full, &bare}) {
    store::insert_group(*db, *group);
    group->members = 0;
    expect_whole(store::kGroupsTable, *group, store::find_group(*db, group->id));
  }
  store::insert_group_membership(*db, {full.id, kEmber, {}, 1400, 1400});
  // One membership row takes the count from 0 to 1 without the group being written again.
  full.members = 1;
  // The slug is asked for in a different letter case, and the row must come back with "Night-Owls"
  // as it was stored.
  expect_whole(store::kGroupsTable, full, store::find_group_by_slug(*db, "NIGHT-owls"));
}

TEST_F(StoreColumns, GroupMemberships) {
  // One membership carries two permissions and the other an empty list, so a list has to survive
  // both with several entries and with none.
  const store::GroupMembershipRow owner{kOwls, kEmber, {"manage_group", "manage_members"}, 1500, 1501};
  const store::GroupMembershipRow member{kOwls, kPixel, {}, 1502, 1502};
  for (const auto& membership : {owner, member}) {
    store::insert_group_membership(*db, membership);
    expect_whole(store::kGroupMembershipsTable, membership,
                 store::find_group_membership(*db, membership.group, membership.user));
  }
}

TEST_F(StoreColumns, Notifications) {
  const store::NotificationRow full{61,   kEmber, "New follower", "pixel", "pixel follows you", "👋",
                                    "/u/pixel", 1600, 1601,  10,          5,                   "newFollower",
                                    {{"name", "pixel"}, {"user", "2"}}};
  // The last field is left out and so takes its default, the counterpart of the two pairs in the
  // full record. Each notification has its own recipient, which keeps the lists at one row.
  const store::NotificationRow bare{62, kPixel, "Hello", std::nullopt, "Welcome", "🎉", std::nullopt, 1602,
                                    std::nullopt, std::nullopt, std::nullopt};
  for (const auto& notification : {full, bare}) {
    store::insert_notification(*db, notification);
    expect_whole(store::kNotificationsTable, notification, store::notifications_of(*db, notification.user, 10, 0));
  }
}

// Nothing in the service reads events back, so the declaration's own reader checks what was stored.
TEST_F(StoreColumns, AnalyticsEvents) {
  // The payload ends in a zero byte, kept by the explicit length of 4. A column bound or read as a
  // C string would come back one byte short.
  const store::AnalyticsEventRow full{71,   "click",   "sidebar", "/home", std::string("\x81\xa1x\x00", 4),
                                      kEmber, "KOVA/1.0", "/start", 1700};
  const store::AnalyticsEventRow bare{72, "open", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, 1701};
  // Selecting by id keeps the passes apart: in the second one, event 71 is already in the table
  // beside 72.
  static const std::string sql = store::kAnalyticsEventsTable.select("WHERE id = ?1");
  for (const auto& event : {full, bare}) {
    store::insert_analytics_event(*db, event);
    expect_whole(store::kAnalyticsEventsTable, event,
                 store::kAnalyticsEventsTable.read_first(db->query(sql.c_str()).bind(1, event.id)));
  }
}

}  // namespace
}  // namespace kova::testing
