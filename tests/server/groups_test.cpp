// A group's members as the group channels show them.
#include "service_fixture.h"
#include "store/groups.h"

namespace kova::testing {
namespace {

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
      const auto joined = clock + (i + 1) * 60000;
      store::insert_group_membership(*db, {group.id, add_user(slug + "m" + std::to_string(i)), {"read", "write"}, joined, joined});
    }
    return group.id;
  }

  Reply members(int64_t group, const std::string& session, std::optional<double> limit = std::nullopt, std::optional<double> offset = std::nullopt) {
    codec::Record request;
    request.add("groupId", codec::Value::id(group));
    if (limit) request.add("limit", *limit);
    if (offset) request.add("offset", *offset);
    return post("listGroupMembers", request, session);
  }

  static std::vector<std::string> names(const Reply& reply) {
    std::vector<std::string> out;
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
  EXPECT_EQ(names(members(group, owner_session, 2, 4)), (std::vector<std::string>{}));
}

TEST_F(GroupMembers, PrivateGroupsShowTheirMembersToMembersOnly) {
  const auto hidden = add_group("hideout", true, 1);
  EXPECT_EQ(members(hidden, owner_session).status, 200);
  EXPECT_EQ(members(hidden, outsider_session).status, 404);
  EXPECT_EQ(members(987654321, owner_session).status, 404);
  EXPECT_EQ(members(hidden, "").status, 401);
  EXPECT_EQ(members(hidden, owner_session, 0).status, 400);
  EXPECT_EQ(members(hidden, owner_session, 201).status, 400);
  EXPECT_EQ(members(hidden, owner_session, std::nullopt, -1).status, 400);
  EXPECT_EQ(post("listGroupMembers", codec::Value::id(hidden), owner_session).status, 400);
}

}  // namespace
}  // namespace kova::testing
