// A group's members as the group channels show them.
#include "service_fixture.h"
#include "store/groups.h"

namespace kova::testing {
namespace {

// Group rows and memberships are written straight into the store instead of through createGroup
// and joinGroup, so a test controls joining times and permissions. The reading side still goes
// through the listGroupMembers route. The outsider has an account and a session but is put into no
// group.
class GroupMembers : public ServiceFixture {
 protected:
  int64_t owner = 0;
  std::string owner_session, outsider_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    owner = add_user("owner");
    add_user("outsider");
    owner_session = sign_in("owner");
    outsider_session = sign_in("outsider");
  }

  // A group with the owner and `others` members who joined one minute apart, in order.
  int64_t add_group(const std::string& slug, bool is_private, int others) {
    store::GroupRow group;
    group.id = ctx->new_id();
    group.slug = slug;
    group.name = slug;
    group.creator = group.owner = owner;
    group.is_private = is_private;
    group.created = clock;
    store::insert_group(*db, group);
    store::insert_group_membership(*db, {group.id, owner, {"read", "write", "manage_content"}, clock, clock});
    for (int i = 0; i < others; ++i) {
      // The clock itself does not move; these times lie ahead of it. Three others join 60000,
      // 120000 and 180000 ms after the owner, so no two members tie and the expected order is
      // fixed.
      const auto joined = clock + (i + 1) * 60000;
      // The user is made here too, named from slug and index (owls gives owlsm0, owlsm1), so two
      // groups in one test need different slugs to keep the usernames apart.
      store::insert_group_membership(*db, {group.id, add_user(slug + "m" + std::to_string(i)), {"read", "write"}, joined, joined});
    }
    return group.id;
  }

  Reply members(int64_t group, const std::string& session, std::optional<double> limit = std::nullopt, std::optional<double> offset = std::nullopt) {
    codec::Record request;
    request.add("groupId", codec::Value::id(group));
    // This asks whether a value was given, not whether it is nonzero: a limit of 0 is still sent,
    // which the refusal check below depends on, while a missing one leaves the field out of the
    // request.
    if (limit) request.add("limit", *limit);
    if (offset) request.add("offset", *offset);
    return post("listGroupMembers", request, session);
  }

  static std::vector<std::string> names(const Reply& reply) {
    std::vector<std::string> out;
    // The list is dereferenced without a check, so pass replies that carry users; a refusal has to
    // be checked by its status instead.
    for (const auto& user : *field(*reply.body, "users").get<codec::List>()) out.push_back(text(user, "username"));
    return out;
  }
};

TEST_F(GroupMembers, MembersComeWithTheirUsersInJoiningOrder) {
  const auto group = add_group("owls", false, 3);
  const auto all = members(group, outsider_session);
  ASSERT_EQ(all.status, 200) << "a public group shows its members to anyone signed in";
  EXPECT_EQ(names(all), (std::vector<std::string>{"owner", "owlsm0", "owlsm1", "owlsm2"}));
  const auto& first = (*field(*all.body, "members").get<codec::List>())[0];
  EXPECT_EQ(id(first, "user"), owner);
  EXPECT_EQ(id(first, "group"), group);
  EXPECT_EQ(field(first, "permissions"), codec::Value(codec::List{"read", "write", "manage_content"}));

  EXPECT_EQ(names(members(group, owner_session, 2, 1)), (std::vector<std::string>{"owlsm0", "owlsm1"}));
  // Offset 4 equals the member count, so the page starts just past the end: an empty list, not an
  // error.
  EXPECT_EQ(names(members(group, owner_session, 2, 4)), (std::vector<std::string>{}));
}

TEST_F(GroupMembers, PrivateGroupsShowTheirMembersToMembersOnly) {
  const auto hidden = add_group("hideout", true, 1);
  EXPECT_EQ(members(hidden, owner_session).status, 200);
  // A private group gives an outsider the same 404 as an id that names no group, so this route
  // does not tell the two apart.
  EXPECT_EQ(members(hidden, outsider_session).status, 404);
  EXPECT_EQ(members(987654321, owner_session).status, 404);
  EXPECT_EQ(members(hidden, "").status, 401);
  EXPECT_EQ(members(hidden, owner_session, 0).status, 400);
  EXPECT_EQ(members(hidden, owner_session, 201).status, 400);
  EXPECT_EQ(members(hidden, owner_session, std::nullopt, -1).status, 400);
  // The route wants a record with groupId; a bare id is refused here, although getGroup and
  // joinGroup take one.
  EXPECT_EQ(post("listGroupMembers", codec::Value::id(hidden), owner_session).status, 400);
}

}  // namespace
}  // namespace kova::testing

namespace kova::testing {
namespace {

// The directory, look-ups, creating, joining and leaving, seen by an owner and a newcomer.
class Groups : public ServiceFixture {
 protected:
  int64_t owner = 0, newcomer = 0;
  std::string owner_session, newcomer_session;

  void SetUp() override {
    ServiceFixture::SetUp();
    owner = add_user("owner");
    newcomer = add_user("newcomer");
    owner_session = sign_in("owner");
    newcomer_session = sign_in("newcomer");
  }

  // An empty session stands for the owner's, so an anonymous createGroup cannot be sent through
  // this helper; the check for 401 posts directly.
  Reply create(const std::string& name, const std::string& slug, bool is_private = false,
               const std::string& session = {}) {
    const auto request = codec::Record().add("name", name).add("slug", slug).add("private", is_private);
    return post("createGroup", request, session.empty() ? owner_session : session);
  }

  int64_t created(const std::string& name, const std::string& slug, bool is_private = false) {
    const auto reply = create(name, slug, is_private);
    // EXPECT, since gtest's ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_EQ(reply.status, 200) << slug;
    return id(*reply.body, "id");
  }

  // `count` more members, each a new user.
  void fill(int64_t group, int count) {
    for (int i = 0; i < count; ++i) {
      // The last five digits of the group id keep the name short and tell members of different
      // groups apart: id 1234567 gives m34567x0, m34567x1 and so on. Groups whose ids end in the
      // same five digits would clash.
      const auto user = add_user("m" + std::to_string(group % 100000) + "x" + std::to_string(i));
      store::insert_group_membership(*db, {group, user, {"read", "write"}, clock, clock});
    }
  }

  // Takes the list itself rather than a reply, because getGroups answers with a bare list while
  // the listing routes wrap theirs in a groups field.
  static std::vector<std::string> slugs(const codec::Value& groups) {
    std::vector<std::string> out;
    for (const auto& group : *groups.get<codec::List>()) out.push_back(text(group, "slug"));
    return out;
  }

  std::vector<std::string> directory(const codec::Record& request, const std::string& session = {}) {
    const auto reply = post(session.empty() ? "listGroupsUnauthenticated" : "listGroups", request, session);
    EXPECT_EQ(reply.status, 200);
    return slugs(field(*reply.body, "groups"));
  }
};

TEST_F(Groups, TheDirectoryListsMostMembersFirstAndPrivateGroupsOnlyToTheSignedIn) {
  // The creator counts as a member, so fill adds one less than the total: 5, 12 and 7 members, and
  // 21 in the hidden group. The groups are not created in order of size, so a listing by creation
  // would fail.
  fill(created("Five", "five"), 4);
  fill(created("Twelve", "twelve"), 11);
  fill(created("Seven", "seven"), 6);
  fill(created("Hidden", "hidden", true), 20);
  EXPECT_EQ(directory(codec::Record()), (std::vector<std::string>{"twelve", "seven", "five"}));
  EXPECT_EQ(directory(codec::Record(), newcomer_session),
            (std::vector<std::string>{"hidden", "twelve", "seven", "five"}));
  EXPECT_EQ(directory(codec::Record().add("substring", "sEV")), (std::vector<std::string>{"seven"}));
  // The percent sign has to match as plain text; taken as an SQL LIKE wildcard it would find every
  // public group.
  EXPECT_EQ(directory(codec::Record().add("substring", "%")), (std::vector<std::string>{}));
  EXPECT_EQ(directory(codec::Record().add("skip", 1.0).add("limit", 1.0)), (std::vector<std::string>{"seven"}));
  for (const auto& bad : {codec::Record().add("limit", 0.0), codec::Record().add("limit", 201.0),
                          codec::Record().add("skip", -1.0), codec::Record().add("substring", std::string(101, 'a'))}) {
    EXPECT_EQ(post("listGroupsUnauthenticated", bad).status, 400);
  }
  EXPECT_EQ(post("listGroups", codec::Record()).status, 401);
}

TEST_F(Groups, NamesAndSlugsOutsideTheirRulesAreRefused) {
  struct Case {
    std::string name, slug;
    int status;
  };
  // The last two rows depend on their order: Good_Slug1 has to exist before good_SLUG1 can collide
  // with it, as slugs are compared without regard to case. Lengths are tried too short at 2 and
  // too long at 31 for names and 21 for slugs. The slug ünï has three letters, so its letters are
  // the reason for refusal, while a name may contain them.
  const std::vector<Case> cases = {
      {"ab", "good_slug", 400},         {std::string(31, 'n'), "good_slug", 400}, {"Two\nlines", "good_slug", 400},
      {"Good name", "ab", 400},         {"Good name", std::string(21, 's'), 400}, {"Good name", "has space", 400},
      {"Good name", "dash-slug", 400},  {"Good name", "ünï", 400},
      {"Ünïcødé 🎮", "Good_Slug1", 200}, {"Other name", "good_SLUG1", 409},
  };
  for (const auto& c : cases) EXPECT_EQ(create(c.name, c.slug).status, c.status) << c.name << " / " << c.slug;
  // The first request lacks a slug, the second is complete but has no session, which keeps 400 and
  // 401 apart.
  EXPECT_EQ(post("createGroup", codec::Record().add("name", "No slug").add("private", false), owner_session).status, 400);
  EXPECT_EQ(post("createGroup", codec::Record().add("name", "Anon").add("slug", "anon").add("private", false)).status,
            401);
}

TEST_F(Groups, ACreatedGroupHasItsOwnerAsMemberAndAFirstChannel) {
  const auto reply = create("Lava Caves", "lava_caves");
  ASSERT_EQ(reply.status, 200);
  const auto group = id(*reply.body, "id");
  EXPECT_EQ(id(*reply.body, "owner"), owner);
  EXPECT_EQ(id(*reply.body, "members"), 1);
  EXPECT_EQ(text(*reply.body, "lowerSlug"), "lava_caves");
  const auto chats = post("listGroupChats", codec::Record().add("groupId", codec::Value::id(group)), owner_session);
  const auto& list = *field(*chats.body, "chats").get<codec::List>();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(text(list[0], "name"), "general");
  EXPECT_EQ(field(*chats.body, "canManage"), codec::Value(true));
  // Membership, ownership and creation are listed by separate routes. The newcomer created nothing
  // and must get an empty list, not the owner's group.
  const auto mine = post("listGroupsImIn", codec::Record(), owner_session);
  EXPECT_EQ(slugs(field(*mine.body, "groups")), (std::vector<std::string>{"lava_caves"}));
  EXPECT_EQ(slugs(field(*post("listGroupsIOwn", codec::Record(), owner_session).body, "groups")),
            (std::vector<std::string>{"lava_caves"}));
  EXPECT_EQ(slugs(field(*post("listGroupsICreated", codec::Record(), newcomer_session).body, "groups")),
            (std::vector<std::string>{}));
}

TEST_F(Groups, EachUserOwnsAtMostTheirGroupLimit) {
  for (int i = 0; i < 5; ++i) created("Group " + std::to_string(i), "group_" + std::to_string(i));
  const auto sixth = create("One more", "one_more");
  EXPECT_EQ(sixth.status, 400);
  EXPECT_EQ(sixth.reason, "Group limit reached");
  EXPECT_EQ(create("Theirs", "theirs", false, newcomer_session).status, 200) << "the limit is per user";
}

TEST_F(Groups, JoiningAndLeavingAPublicGroup) {
  const auto group = created("Open House", "open_house");
  const auto join = post("joinGroup", codec::Value::id(group), newcomer_session);
  ASSERT_EQ(join.status, 200);
  EXPECT_EQ(id(*join.body, "user"), newcomer);
  EXPECT_EQ(field(*join.body, "permissions"), codec::Value(codec::List{"read", "write"}));
  EXPECT_EQ(post("joinGroup", codec::Value::id(group), newcomer_session).status, 409) << "joining twice";
  // The count follows successful changes: 2 here although joinGroup was called twice, and 1 again
  // after the leave. getGroup needs no session for this.
  EXPECT_EQ(id(*post("getGroup", codec::Value::id(group)).body, "members"), 2);
  EXPECT_EQ(post("leaveGroup", codec::Value::id(group), owner_session).status, 401) << "the owner stays";
  EXPECT_EQ(post("leaveGroup", codec::Value::id(group), newcomer_session).status, 200);
  EXPECT_EQ(post("leaveGroup", codec::Value::id(group), newcomer_session).status, 404) << "not a member any more";
  EXPECT_EQ(id(*post("getGroup", codec::Value::id(group)).body, "members"), 1);
  EXPECT_EQ(post("joinGroup", codec::Value::id(424242), newcomer_session).status, 404);
  // The string is the slug of an existing group, yet joinGroup takes an id and refuses it as
  // malformed.
  EXPECT_EQ(post("joinGroup", codec::Value("open_house"), newcomer_session).status, 400);
}

TEST_F(Groups, JoiningAPrivateGroupAsksItsOwner) {
  const auto group = created("Back Room", "back_room", true);
  const auto join = post("joinGroup", codec::Value::id(group), newcomer_session);
  ASSERT_EQ(join.status, 200);
  // A 200 with an empty permission list marks a request still waiting for the owner; a public
  // group grants read and write at once.
  EXPECT_EQ(field(*join.body, "permissions"), codec::Value(codec::List{})) << "a request grants nothing yet";
  EXPECT_EQ(post("joinGroup", codec::Value::id(group), newcomer_session).status, 409);
  const auto chats = codec::Record().add("groupId", codec::Value::id(group));
  EXPECT_EQ(post("listGroupChats", chats, newcomer_session).status, 404) << "still outside";
  const auto listing = post("listGroups", codec::Record(), newcomer_session);
  EXPECT_EQ(field(*listing.body, "requested"), codec::Value(codec::List{codec::Value::id(group)}));
  // leaveGroup also removes a waiting request. The second call finds nothing left to remove, hence
  // 404.
  EXPECT_EQ(post("leaveGroup", codec::Value::id(group), newcomer_session).status, 200) << "withdraws the request";
  EXPECT_EQ(post("leaveGroup", codec::Value::id(group), newcomer_session).status, 404);
}

TEST_F(Groups, LookUpsShowAPrivateGroupsDescriptionToItsMembersOnly) {
  const auto group = created("Back Room", "Back_Room", true);
  const auto change = codec::Record().add("id", codec::Value::id(group)).add("description", "<b>members</b> only");
  // An outsider gets 403 here and not 404; getGroup below shows them the group's name anyway.
  EXPECT_EQ(post("updateGroup", change, newcomer_session).status, 403);
  ASSERT_EQ(post("updateGroup", change, owner_session).status, 200);

  const auto as_member = post("getGroupBySlug", codec::Value("back_room"), owner_session);
  ASSERT_EQ(as_member.status, 200) << "slugs compare without regard to case";
  EXPECT_EQ(text(*as_member.body, "description"), "<b>members</b> only") << "kept as typed";
  const auto as_outsider = post("getGroup", codec::Value::id(group), newcomer_session);
  ASSERT_EQ(as_outsider.status, 200);
  EXPECT_EQ(text(*as_outsider.body, "name"), "Back Room");
  // The field has to be absent, not merely empty, which sets a withheld description apart from a
  // blank one.
  EXPECT_EQ(as_outsider.body->get<codec::Record>()->find("description"), nullptr);

  EXPECT_EQ(post("getGroupBySlug", codec::Value("no_such")).status, 404);
  EXPECT_EQ(post("getGroupBySlug", codec::Value("bad slug!")).status, 400);
  EXPECT_EQ(post("getGroup", codec::Value::id(5)).status, 404);
  // An unknown id is left out instead of failing the whole request, and the private group is
  // returned even without a session.
  const auto many = post("getGroups", codec::List{codec::Value::id(5), codec::Value::id(group)});
  EXPECT_EQ(slugs(*many.body), (std::vector<std::string>{"Back_Room"}));
  const auto memberships = post("getGroupMemberships", codec::List{codec::Value::id(group)}, owner_session);
  EXPECT_EQ(memberships.body->get<codec::List>()->size(), 1u);
  // The name rule holds for changes as well as for creation: one character is too short, even from
  // the owner.
  EXPECT_EQ(post("updateGroup", codec::Record().add("id", codec::Value::id(group)).add("name", "x"), owner_session).status,
            400);
}

}  // namespace
}  // namespace kova::testing
