/*
 * Writes a complete demo community into an empty database inside one transaction. The users go in
 * first, and their new ids are kept in a map by user name; the later steps find people through
 * that map, and it is also handed to the seeding functions for groups, games, posts, media and the
 * shop. Times are given as minutes before a single "now", so the data looks recent whenever it is
 * loaded. The order of the steps matters: groups and games must exist before the functions that
 * add to them run.
 */
#include "seed/demo.h"

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "auth/secrets.h"
#include "routes/app_paths.h"
#include "seed/demo_games.h"
#include "seed/demo_groups.h"
#include "seed/demo_lines.h"
#include "seed/demo_media.h"
#include "seed/demo_posts.h"
#include "seed/demo_shop.h"
#include "seed/demo_translations.h"
#include "store/chats.h"
#include "store/games.h"
#include "store/groups.h"
#include "store/notifications.h"
#include "store/social.h"
#include "store/users.h"

namespace kova::seed {
namespace {

// Times are in milliseconds: a minute is 60,000 and a day 86,400,000.
constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kDay = 24 * 60 * kMinute;

struct DemoUser {
  const char* username;
  const char* name;
  const char* color;
  const char* bio;
  int64_t points;
};

// The user names double as keys for the rest of the seeding, which looks people up by these exact
// texts. Renaming one here without changing its uses makes the map look-up throw. Adding a user
// also adds a member to Night Owls and a welcome notification, as both loop over this array.
constexpr std::array<DemoUser, 6> kUsers = {{
    {"nova", "Nova Reyes", "7C5CFF", "Speedrunner. Collector of weird glitches.", 1800},
    {"pixel", "Pixel Park", "FF6B6B", "Pixel art and puzzle games.", 640},
    {"rune", "Rune Halvorsen", "2EC4B6", "Strategy nerd. Ask me about openings.", 4900},
    {"juno", "Juno Alvarez", "FFB627", "Co-op or nothing.", 260},
    {"ember", "Ember Okafor", "FF8C42", "Streams on weekends.", 120},
    {"sable", "Sable Ito", "4D96FF", "Quiet lurker, loud in voice chat.", 35},
}};

// Holds what the steps share. It is built as an aggregate, so the order of ctx, now and ids has to
// match the initialiser in load_demo_data. The ids map starts empty and is filled by add_users,
// which therefore has to run before anything that calls user().
struct Seeder {
  routes::Context& ctx;
  int64_t now;
  std::map<std::string, int64_t> ids;

  // Counts back from the fixed now, so a larger argument means an earlier time: at(90) is now
  // minus 5,400,000 ms.
  int64_t at(int64_t minutes_ago) const { return now - minutes_ago * kMinute; }
  // Throws std::out_of_range for a name that add_users did not store, so a typo in the demo data
  // stops the seeding instead of writing a wrong id.
  int64_t user(const std::string& username) const { return ids.at(username); }

  void add_users(const std::optional<std::string>& password) {
    // The password is hashed once and the same hash goes into each row. Without a password the
    // rows carry no hash.
    const auto hash = password ? std::optional(auth::hash_password(*password)) : std::nullopt;
    for (const auto& demo : kUsers) {
      store::UserRow row;
      row.id = ctx.new_id();
      row.email = std::string(demo.username) + "@demo.test";
      row.username = row.slug = demo.username;
      row.name = demo.name;
      row.bio = demo.bio;
      row.chat_color = demo.color;
      row.password_hash = hash;
      row.points = demo.points;
      // Accounts start 90 days back, which is earlier than the groups, chats and badge grants
      // dated in this file and in demo_groups.cpp. Keep that margin when making any of them older.
      row.joined = row.created = row.last_super = now - 90 * kDay;
      row.last_login = now - kDay;
      store::insert_user(ctx.db, row);
      ids[demo.username] = row.id;
    }
  }

  // Goes through the same two stages as a real friendship, a request from a to b and then its
  // acceptance five minutes later: 40000 minutes ago for the request gives 39995 for the
  // acceptance. The friendship is looked up between the two because accepting needs its id, and
  // the result is dereferenced unchecked, so the insert has to come first.
  void befriend(const std::string& a, const std::string& b, int64_t minutes_ago) {
    store::insert_friend_request(ctx.db, ctx.new_id(), user(a), user(b), at(minutes_ago));
    store::accept_friendship(ctx.db, store::find_friendship(ctx.db, user(a), user(b))->id, at(minutes_ago - 5));
  }

  void add_people() {
    befriend("nova", "pixel", 40000);
    befriend("nova", "rune", 30000);
    befriend("pixel", "juno", 20000);
    befriend("rune", "sable", 15000);
    // This request is left unaccepted on purpose of the demo: it is the one behind nova's
    // friendRequest notification, which carries the same 90 minutes.
    store::insert_friend_request(ctx.db, ctx.new_id(), user("ember"), user("nova"), at(90));
    // Each pair reads follower first, then the one being followed. Four of the eight point at
    // nova, and all get the same time.
    const std::array<std::pair<const char*, const char*>, 8> follows = {{{"nova", "rune"},
                                                                         {"pixel", "nova"},
                                                                         {"rune", "nova"},
                                                                         {"juno", "nova"},
                                                                         {"ember", "nova"},
                                                                         {"sable", "rune"},
                                                                         {"juno", "pixel"},
                                                                         {"nova", "ember"}}};
    for (const auto& [follower, followee] : follows) store::insert_follow(ctx.db, user(follower), user(followee), at(20000));
  }

  // Stores one message and updates what depends on it: the chat's last message and the author's
  // read position. Calls for a chat should run from oldest to newest, since each one hands its own
  // message over as the latest. Only the author's position moves, so whatever others post
  // afterwards stays unread for them. The returned id can serve as reply_to for a later message.
  int64_t say(const store::ChatRow& chat, const std::string& author, const char* content, int64_t minutes_ago,
              std::optional<int64_t> reply_to = std::nullopt) {
    store::MessageRow message;
    message.id = ctx.new_id();
    message.chat = chat.id;
    message.author = user(author);
    message.content = content;
    message.reply_to = reply_to;
    message.created = at(minutes_ago);
    store::insert_message(ctx.db, message);
    store::set_last_message(ctx.db, chat.id, message.created, content);
    store::mark_read(ctx.db, chat.id, message.author, message.id, message.created);
    return message.id;
  }

  // The first name is the creator of the chat; both people are passed to the insert, so no
  // separate step adds members.
  store::ChatRow direct_chat(const std::string& a, const std::string& b, int64_t minutes_ago) {
    store::ChatRow chat;
    chat.id = ctx.new_id();
    chat.type = "dm";
    chat.creator = user(a);
    chat.created = at(minutes_ago);
    store::insert_direct_chat(ctx.db, chat, user(a), user(b));
    return chat;
  }

  // 130 messages between pixel and nova over two days (three pages of 50 in
  // the chat view), taking turns, with some replies, one edited message and
  // one deleted one. nova speaks last, so her unread messages stay pixel's two
  // newest ones.
  void add_level_talk(const store::ChatRow& chat) {
    constexpr int kMessages = 130;
    int64_t previous = 0;
    for (int i = 0; i < kMessages; ++i) {
      const bool from_pixel = i % 2 == 0;
      const auto& lines = from_pixel ? kPixelLines : kNovaLines;
      // Messages are 22 minutes apart, from 2960 minutes ago for the first to 2960 - 129 * 22 =
      // 122 for the last. That fits between the messages add_direct_chats writes before (2970) and
      // after (45), so changing the count or the spacing can break the order of the chat.
      const auto minutes_ago = 2960 - int64_t{i} * 22;
      // Replies fall on i = 4, 13, 22 and so on up to 121. The first is at 4, so previous already
      // holds a real id, and because the speakers alternate a reply answers the other person.
      const auto reply_to = i % 9 == 4 ? std::optional(previous) : std::nullopt;
      const auto id = say(chat, from_pixel ? "pixel" : "nova", lines[static_cast<size_t>(i / 2) % lines.size()],
                          minutes_ago, reply_to);
      if (i == 13) store::update_message_content(ctx.db, id, "4:12 with two deaths, both on the third jump", at(minutes_ago - 3));
      // Message 86 is one of pixel's. No reply refers to it, as the next reply after it is message
      // 94, which answers 93.
      if (i == 86) store::mark_message_deleted(ctx.db, id, at(minutes_ago - 1));
      previous = id;
    }
  }

  // A chat of three people that belongs to no group.
  void add_raid_chat() {
    store::ChatRow chat;
    chat.id = ctx.new_id();
    chat.type = "group";
    chat.name = "Saturday raid";
    chat.creator = user("rune");
    chat.created = at(1500);
    store::insert_chat(ctx.db, chat);
    // Members are added one by one here because the chat has no group to take them from; channel()
    // has no such step.
    for (const char* member : {"rune", "nova", "juno"}) store::add_chat_member(ctx.db, chat.id, user(member), chat.created);
    say(chat, "rune", "who is in for the Saturday raid?", 1440);
    say(chat, "juno", "me, as long as it starts after lunch", 1430);
    say(chat, "nova", "count me in, I will bring snacks for the voice chat", 1420);
    say(chat, "rune", "2pm then. same squad as last time", 1410);
    say(chat, "juno", "bring the good headset this time nova", 300);
  }

  // Who speaks last decides what is unread. nova has two unread messages from pixel and one from
  // rune, and juno has one from pixel. The long talk has to stay between the opening lines and the
  // last two, since say() expects messages in time order.
  void add_direct_chats() {
    const auto nova_pixel = direct_chat("nova", "pixel", 3000);
    say(nova_pixel, "pixel", "did you see the new tile set?", 2990);
    say(nova_pixel, "nova", "the one with the lava caves? it looks amazing", 2985);
    say(nova_pixel, "pixel", "yes!! I already drew a level with it", 2980);
    say(nova_pixel, "nova", "send it over, I want to try a run tonight", 2970);
    add_level_talk(nova_pixel);
    say(nova_pixel, "pixel", "here it is, be gentle with the third jump", 45);
    say(nova_pixel, "pixel", "it is harder than it looks", 44);
    const auto nova_rune = direct_chat("rune", "nova", 5000);
    say(nova_rune, "rune", "rematch on Orbix later?", 600);
    say(nova_rune, "nova", "you are on. 9pm?", 590);
    say(nova_rune, "rune", "9pm it is", 20);
    const auto pixel_juno = direct_chat("juno", "pixel", 8000);
    say(pixel_juno, "juno", "co-op session this weekend?", 7000);
    say(pixel_juno, "pixel", "count me in", 6990);
  }

  // Creates a chat tied to a group through group_id. The row is returned so that messages can be
  // added to it; a caller that ignores it, as for "screenshots", leaves an empty channel.
  store::ChatRow channel(int64_t group, const char* name, int64_t minutes_ago, const std::string& creator = "nova") {
    store::ChatRow chat;
    chat.id = ctx.new_id();
    chat.type = "group";
    chat.name = name;
    chat.creator = user(creator);
    chat.group_id = group;
    chat.created = at(minutes_ago);
    store::insert_chat(ctx.db, chat);
    return chat;
  }

  void add_group() {
    store::GroupRow group;
    group.id = ctx.new_id();
    group.slug = "night_owls";
    group.name = "Night Owls";
    group.creator = group.owner = user("nova");
    // 60 * 24 * 60 is 86,400 minutes, or 60 days. The channels below are at most 50000 minutes
    // old, so none predates its group.
    group.created = at(60 * 24 * 60);
    store::insert_group(ctx.db, group);
    for (const auto& demo : kUsers) {
      // The text is wrapped in std::string because comparing two const char pointers would compare
      // addresses, not names.
      const bool owner = std::string(demo.username) == "nova";
      std::vector<std::string> permissions = {"read", "write"};
      if (owner) permissions = {"read", "write", "manage_content", "manage_users", "manage_mods"};
      store::insert_group_membership(ctx.db, {group.id, user(demo.username), permissions, group.created, group.created});
    }
    const auto general = channel(group.id, "general", 50000);
    say(general, "nova", "welcome to the Night Owls! introduce yourselves", 49000);
    say(general, "sable", "hi all, mostly here for the late-night raids", 48000);
    say(general, "ember", "streaming Dregmoor on Saturday, come hang out", 300);
    say(general, "juno", "I'll be there", 280);
    const auto lfg = channel(group.id, "looking-for-group", 40000);
    say(lfg, "rune", "need two for a ranked run, anyone?", 120);
    say(lfg, "juno", "me! give me ten minutes", 115);
    channel(group.id, "screenshots", 30000);
  }

  // rune's group for routes and clips, with nova and sable as members.
  void add_speedrun_lab() {
    store::GroupRow group;
    group.id = ctx.new_id();
    // add_demo_groups_and_badges finds this group by its slug to give it a description, so the two
    // texts have to agree.
    group.slug = "speedrun_lab";
    group.name = "Speedrun Lab";
    group.creator = group.owner = user("rune");
    group.created = at(30 * 24 * 60);
    store::insert_group(ctx.db, group);
    const std::vector<std::string> everything = {"read", "write", "manage_content", "manage_users", "manage_mods"};
    for (const char* member : {"rune", "nova", "sable"}) {
      const auto permissions = std::string(member) == "rune" ? everything : std::vector<std::string>{"read", "write"};
      store::insert_group_membership(ctx.db, {group.id, user(member), permissions, group.created, group.created});
    }
    const auto general = channel(group.id, "general", 25000, "rune");
    say(general, "rune", "welcome to the lab. post routes, splits and questions here", 24000);
    say(general, "nova", "first question: is the nova gap allowed in any%?", 600);
    say(general, "sable", "any% is glitchless here, so no :)", 590);
    say(general, "rune", "we can open a glitched category for it", 580);
    const auto clips = channel(group.id, "clips", 25000, "rune");
    say(clips, "nova", "clip of the 4:09 run, the wall jump is at 1:05", 500);
    say(clips, "rune", "clean jump. frame perfect?", 490);
    say(clips, "nova", "two frames of leeway, so not quite", 480);
  }

  // The platform's own games, for the games hub and for mentions.
  void add_games() {
    const auto created = at(120 * 24 * 60);
    // The developer gets the fixed id 1, which the games below refer to, so it is inserted before
    // them.
    store::insert_developer(ctx.db, {1, "KOVA", "/play", std::nullopt, created});
    // The ids are fixed numbers instead of new ones because other seeding code uses them directly:
    // demo_games.cpp files its scores under game 2 and its challenge under game 1.
    const std::array<std::tuple<int64_t, const char*, const char*, const char*>, 3> games = {{
        {1, "orbix", "Orbix Arena", "Three in a row on a board of nine, against friends or the computer."},
        {2, "pellom", "Pellom", "An arcade game of bits and bytes."},
        {3, "dregmoor", "Dregmoor", "A trading adventure in the marshes, saved as you go."},
    }};
    for (const auto& [id, slug, title, description] : games) {
      store::GameRow game;
      game.id = id;
      game.slug = slug;
      game.title = title;
      game.description = description;
      game.developer = 1;
      game.internal = true;
      game.created = created;
      store::insert_game(ctx.db, game);
    }
    // Runs after the loop, when the game rows are there.
    add_demo_game_texts(ctx);
  }

  // A notification of `type` about `about` (a username, or empty for none), as the service words it.
  void notify(const std::string& to, const char* type, const std::string& about, const char* title,
              const std::string& body, const char* icon, const std::string& href, int64_t minutes_ago, bool read) {
    store::NotificationRow n;
    n.id = ctx.new_id();
    n.user = user(to);
    n.title = title;
    // The name is put directly in front of the text, so bodies about a person start with a space:
    // "ember" and " wants to be your friend." With an empty about the body stands alone, and no
    // name goes into data.
    n.body = about + body;
    n.icon = icon;
    n.href = href;
    n.posted = at(minutes_ago);
    // A read notification counts as read one minute after it was posted; an unread one keeps the
    // field unset.
    if (read) n.read = at(minutes_ago - 1);
    n.type = type;
    if (!about.empty()) n.data = {{"name", about}};
    store::insert_notification(ctx.db, n);
  }

  void add_notifications() {
    for (const auto& demo : kUsers) {
      // Everyone gets the welcome as already read, so only the follow and friend notifications
      // below stand out as new.
      notify(demo.username, "welcome", "", "Welcome to KOVA",
             "Say hi in the Night Owls group and find some friends to play with.", "/icons/bell.svg",
             routes::groups_path(), 60 * 24 * 60, true);
    }
    const auto ember = routes::profile_path(user("ember"));
    notify("nova", "friendRequest", "ember", "Friend request", " wants to be your friend.", "/icons/friend-request.svg",
           ember, 90, false);
    notify("nova", "newFollower", "ember", "New follower", " started following you.", "/icons/follow.svg", ember, 95,
           false);
    notify("rune", "newFollower", "sable", "New follower", " started following you.", "/icons/follow.svg",
           routes::profile_path(user("sable")), 2000, false);
  }
};

bool database_has_users(store::Database& db) {
  // One row is enough to answer the question, so the query stops there instead of counting the
  // table.
  auto q = db.query("SELECT 1 FROM users LIMIT 1");
  return q.step();
}

}  // namespace

// The check for users comes before the transaction, so a second call returns without writing. The
// commit is the last step, after all the seeding functions; an exception in any of them leaves
// this call uncommitted.
bool load_demo_data(routes::Context& ctx, const std::optional<std::string>& password) {
  if (database_has_users(ctx.db)) return false;
  store::Transaction tx(ctx.db);
  // The clock is read once and passed on, so times from different functions line up with each
  // other.
  Seeder seeder{ctx, ctx.now(), {}};
  seeder.add_users(password);
  seeder.add_people();
  seeder.add_direct_chats();
  seeder.add_raid_chat();
  seeder.add_group();
  seeder.add_speedrun_lab();
  // Needs both of the groups made just above, because it adds descriptions to them.
  add_demo_groups_and_badges(ctx, seeder.now, seeder.ids);
  seeder.add_games();
  // Has to follow add_games, whose rows it gives thumbnails and scores.
  add_demo_games(ctx, seeder.now, seeder.ids);
  add_demo_posts(ctx, seeder.now, seeder.ids);
  add_demo_media(ctx, seeder.now, seeder.ids);
  seeder.add_notifications();
  add_demo_shop(ctx, seeder.now, seeder.ids);
  tx.commit();
  return true;
}

}  // namespace kova::seed
