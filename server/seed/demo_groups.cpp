/*
 * Adds four more groups with their members and channels, describes two groups that are already
 * there, and creates the badges and their grants. The content sits in constant tables, and a small
 * seeder turns each entry into rows, parents first: a group before its memberships and channels, a
 * badge before its grants. People are named by user name and resolved through the caller's map, so
 * an unknown name throws.
 */
#include "seed/demo_groups.h"

#include <array>
#include <optional>
#include <tuple>
#include <vector>

#include "store/chats.h"
#include "store/groups.h"
#include "store/users.h"

namespace kova::seed {
namespace {

constexpr int64_t kDay = 24 * 60 * 60 * 1000;

struct DemoGroup {
  const char* slug;
  const char* name;
  const char* owner;
  bool is_private;
  const char* description;
  std::vector<const char*> members;  // besides the owner
  std::vector<const char*> channels;
};

// The owner is not repeated among the members, because add_group gives owners their own
// membership. An empty list, as for Quiet Corner, leaves the owner alone in the group.
const std::array<DemoGroup, 4> kGroups = {{
    {"pixel_art", "Pixel Artists", "pixel", false, "Tile sets, sprites and palettes. Share what you draw, ask for critique.",
     {"juno", "ember", "sable", "nova"}, {"general", "critique"}},
    {"coop_crew", "Co-op Crew", "juno", false, "Finding partners for co-op games, any platform, any time zone.",
     {"pixel"}, {"general"}},
    {"strategy_den", "Strategy Den", "rune", true, "Openings, endgames and long arguments about both. Ask to join.",
     {"nova"}, {"general", "openings"}},
    {"quiet_corner", "Quiet Corner", "sable", true, "A small private room for voice-chat regulars.", {}, {"general"}},
}};

struct DemoBadge {
  const char* name;
  const char* icon;
  const char* description;
};

// kGrants refers to these by position, so a new badge belongs at the end; inserting one earlier
// would shift the grants to other badges.
const std::array<DemoBadge, 5> kBadges = {{
    {"Early Bird", "🐣", "Joined KOVA in its first season."},
    {"Night Owl", "🦉", "Member of the Night Owls since the first raid."},
    {"Speedrunner", "⏱️", "Holds a verified run on a platform game."},
    {"Pixel Painter", "🎨", "Shared ten pieces of pixel art."},
    {"Strategist", "♟️", "Won fifty matches of Orbix."},
}};

// user, badge (by index in kBadges), shown as a favourite
const std::array<std::tuple<const char*, size_t, bool>, 9> kGrants = {{
    {"nova", 0, false},
    {"nova", 1, true},
    {"nova", 2, true},
    {"pixel", 3, true},
    {"pixel", 0, false},
    {"rune", 4, true},
    {"rune", 2, false},
    {"sable", 1, true},
    {"ember", 1, false},
}};

struct GroupSeeder {
  routes::Context& ctx;
  int64_t now;
  // Only a reference, so the caller's map has to outlive the seeder.
  const std::map<std::string, int64_t>& users;

  void add_group(const DemoGroup& demo, int64_t created) {
    store::GroupRow group;
    group.id = ctx.new_id();
    group.slug = demo.slug;
    group.name = demo.name;
    group.creator = group.owner = users.at(demo.owner);
    group.is_private = demo.is_private;
    group.description = demo.description;
    group.created = created;
    store::insert_group(ctx.db, group);
    // The owner gets all five permissions, the members below only read and write. Memberships and
    // channels share the group's creation time.
    store::insert_group_membership(
        ctx.db, {group.id, group.owner, {"read", "write", "manage_content", "manage_users", "manage_mods"}, created, created});
    for (const char* member : demo.members) {
      store::insert_group_membership(ctx.db, {group.id, users.at(member), {"read", "write"}, created, created});
    }
    for (const char* name : demo.channels) {
      store::ChatRow chat;
      chat.id = ctx.new_id();
      chat.type = "group";
      chat.name = name;
      chat.creator = group.owner;
      chat.group_id = group.id;
      chat.created = created;
      store::insert_chat(ctx.db, chat);
    }
  }

  // Loads the whole row, changes the description and writes the row back, so the other fields keep
  // their values. A slug that is not found is skipped without an error. The time passed is the
  // group's own creation time, not now.
  void describe(const char* slug, const char* description) {
    auto group = store::find_group_by_slug(ctx.db, slug);
    if (!group) return;
    group->description = description;
    store::update_group(ctx.db, *group, group->created);
  }

  void add_badges() {
    std::vector<int64_t> ids;
    for (const auto& demo : kBadges) {
      const auto id = ctx.new_id();
      store::insert_badge(ctx.db, {id, demo.name, demo.icon, demo.description, now - 200 * kDay});
      // Pushed in the order of kBadges, so ids[2] is the id of the badge at index 2.
      ids.push_back(id);
    }
    int64_t granted = now - 80 * kDay;
    for (const auto& [user, badge, favorite] : kGrants) {
      // The time moves on by a day before each use: the first grant is 79 days old, the ninth 71.
      store::insert_badge_grant(ctx.db, {ids[badge], users.at(user), granted += kDay, favorite});
    }
  }
};

}  // namespace

void add_demo_groups_and_badges(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users) {
  GroupSeeder seeder{ctx, now, users};
  seeder.describe("night_owls", "Late-night raids, voice chat and the odd Dregmoor stream.");
  seeder.describe("speedrun_lab", "Routes, splits and clips. Any% is glitchless here.");
  // The same stepping spaces the groups a day apart, from 44 days ago for the first to 41 for the
  // fourth.
  int64_t created = now - 45 * kDay;
  for (const auto& group : kGroups) seeder.add_group(group, created += kDay);
  seeder.add_badges();
}

}  // namespace kova::seed
