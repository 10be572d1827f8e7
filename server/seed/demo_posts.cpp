/*
 * Writes the demo community's text posts, then the replies and likes that hang on them. The tables
 * refer to each other by position, so add_demo_posts first stores the posts and keeps a copy of
 * each in table order, then resolves the indexes of replies and likes against those copies. Ages
 * are given relative to the now passed in, which keeps the demo looking recent whenever it is
 * seeded. night_owls and published are shared with the media seeding, and the group and users must
 * already be there.
 */
#include "seed/demo_posts.h"

#include <array>
#include <vector>

#include "store/groups.h"
#include "store/posts.h"

namespace kova::seed {
namespace {

// Milliseconds, as in the now that callers pass: 20 minutes are 1,200,000.
constexpr int64_t kMinute = 60 * 1000;

// Rows are plain literals; a user name is turned into an id only when the row is stored.
struct DemoPost {
  const char* author;
  int64_t minutes_ago;
  bool in_night_owls;
  const char* title;  // empty: none
  const char* body;
};

// Newest first, from 20 minutes to 25,000 minutes (a little over 17 days) ago. kReplies and kLikes
// point here by index, so add rows at the end or shift those indexes too. Keep the array size
// equal to the number of rows: a surplus entry would be filled with null pointers, which cannot
// become user names.
constexpr std::array<DemoPost, 36> kPosts = {{
    {"nova", 20, false, "", "<p>New PB on the ice caves: 4:12! Two deaths, both on the third jump. #speedrun</p>"},
    {"pixel", 45, false, "", "<p>Finished the tileset for my puzzle level. Feedback welcome, especially from @rune</p>"},
    {"rune", 70, false, "Opening theory, part 1",
     "<p>Most ORBIX games are decided in the first four moves. Take the centre, then a corner, and <strong>never</strong> give away the diagonal.</p>"},
    {"juno", 95, true, "", "<p>Anyone up for co-op tonight? Bringing snacks (virtually).</p>"},
    {"ember", 130, false, "", "<p>Streaming this weekend at twitch.tv/ember_plays, come say hi! #streaming</p>"},
    {"sable", 160, true, "", "<p>lurking, as usual 👀</p>"},
    {"nova", 200, true, "", "<p>Night Owls raid at 11 pm. g/night_owls regulars, you know the drill.</p>"},
    {"pixel", 260, false, "", "<p>Pixel art tip: limit your palette to 8 colours and watch everything get better.</p>"},
    {"rune", 320, false, "", "<p>Hot take: the computer opponent on hard is fair, you just need to stop playing the edges.</p>"},
    {"juno", 400, false, "", "<p>Co-op or nothing. That's the post.</p>"},
    {"ember", 480, true, "", "<p>Who else is up at 3 am playing Pellom again? #nightowl</p>"},
    {"nova", 600, false, "Glitch of the week",
     "<p>If you jump on the exact frame the door closes, you clip through the wall. Found it by accident.</p>"},
    {"sable", 700, false, "", "<p>Quiet lurker, loud in voice chat. Ask anyone.</p>"},
    {"pixel", 900, true, "", "<p>Made little owl sprites for the group. Should I finish them?</p>"},
    {"rune", 1100, false, "", "<p>Reading list for strategy nerds: <em>Thinking in moves</em>, then anything about tempo.</p>"},
    {"juno", 1300, false, "", "<p>Looking for two more for the Saturday raid. DM me!</p>"},
    {"nova", 1500, false, "", "<p>Routing notes are up at speedrun.example.com/ice-caves for anyone learning the category.</p>"},
    {"ember", 1800, false, "", "<p>Thanks for 100 followers, you're all wonderful 🧡</p>"},
    {"pixel", 2100, false, "", "<p>Which is better for puzzles: hand-made levels or generated ones? Discuss.</p>"},
    {"rune", 2500, true, "", "<p>Ran the numbers: night owls play 40% more matches after midnight. Science.</p>"},
    {"sable", 2900, false, "", "<p>Dregmoor save file lost. Starting over. Send help.</p>"},
    {"juno", 3300, false, "", "<p>The best part of any game is the friends you carry through it.</p>"},
    {"nova", 3800, false, "", "<p>Practice tip: run one segment 20 times before you touch the full run.</p>"},
    {"ember", 4300, false, "", "<p>Stream schedule changes: Saturdays and Sundays, 6 pm.</p>"},
    {"pixel", 5000, false, "", "<p>Colour of the day: <span style=\"color: #ff6b6b\">coral</span>. Fight me.</p>"},
    {"rune", 6000, false, "", "<p>Won 10 ORBIX matches in a row. Streak ends when I go to sleep.</p>"},
    {"juno", 7000, true, "", "<p>New here? Say hi in general and we'll find you a squad.</p>"},
    {"sable", 8000, false, "", "<p>Voice chat tonight was chaos. 10/10.</p>"},
    {"nova", 9500, false, "", "<p>Is anyone else collecting weird glitches? Starting a list. #glitches</p>"},
    {"ember", 11000, false, "", "<p>First post! Hi KOVA 👋</p>"},
    {"pixel", 13000, false, "", "<p>Sketching a level where the floor is lava, but only on Tuesdays.</p>"},
    {"rune", 15000, false, "", "<p>Reminder that a draw in ORBIX is still better than a loss.</p>"},
    {"juno", 17000, false, "", "<p>Game night recap: three wins, two losses, one legendary comeback.</p>"},
    {"sable", 19000, false, "", "<p>Said one word in voice chat and became the team captain somehow.</p>"},
    {"nova", 22000, false, "", "<p>Welcome to everyone joining Night Owls this week!</p>"},
    {"pixel", 25000, false, "", "<p>Hello world. Yes, that's my first post on every platform.</p>"},
}};

// minutes_after counts from the parent's publish time, not from now. Keep it below the parent's
// minutes_ago, or the reply lands in the future.
struct DemoReply {
  size_t to;  // index into kPosts
  const char* author;
  int64_t minutes_after;
  const char* body;
};

// Replies point only at entries of kPosts, so threads are one level deep.
constexpr std::array<DemoReply, 6> kReplies = {{
    {0, "pixel", 3, "<p>Congrats!! That third jump is evil.</p>"},
    {0, "rune", 8, "<p>Sub-4 is coming, I can feel it.</p>"},
    {1, "rune", 10, "<p>Looks great. The blue tiles read a bit like water though.</p>"},
    {2, "nova", 15, "<p>Taking notes. What about the second move when they take the centre first?</p>"},
    {3, "nova", 5, "<p>In! Save me a seat.</p>"},
    {6, "juno", 12, "<p>Already there 🦉</p>"},
}};

// Who liked which post (indexes into kPosts), and one or two other reactions.
constexpr std::array<std::pair<const char*, size_t>, 14> kLikes = {{
    {"pixel", 0}, {"rune", 0}, {"juno", 0}, {"sable", 0}, {"nova", 1}, {"juno", 1}, {"nova", 2},
    {"sable", 2}, {"pixel", 3}, {"nova", 4}, {"juno", 6}, {"rune", 11}, {"pixel", 11}, {"ember", 7},
}};

}  // namespace

// Searches by prefix and takes the single result asked for. With no matching group, at(0) throws,
// so the groups have to be seeded first.
int64_t night_owls(routes::Context& ctx) {
  return store::find_groups_by_prefix(ctx.db, "night_owls", std::nullopt, 1).at(0).id;
}

// Sets what every demo post needs, with a new id on each call and the same time for creation and
// publication. Title, group and parent are left for the caller to fill in before storing.
store::PostRow published(routes::Context& ctx, int64_t author, int64_t at, const char* body) {
  store::PostRow post;
  post.id = ctx.new_id();
  post.author = author;
  post.body = body;
  post.publish = post.created = at;
  return post;
}

void add_demo_posts(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users) {
  const auto group = night_owls(ctx);
  std::vector<store::PostRow> posts;
  for (const auto& demo : kPosts) {
    auto post = published(ctx, users.at(demo.author), now - demo.minutes_ago * kMinute, demo.body);
    // Tests the first character, so an empty title leaves the row's title unset instead of storing
    // an empty text.
    if (*demo.title) post.title = demo.title;
    if (demo.in_night_owls) post.group_id = group;
    store::insert_post(ctx.db, post);
    // Pushed once per table row and in the same order, so posts[i] matches kPosts[i] for the
    // lookups below.
    posts.push_back(post);
  }
  for (const auto& demo : kReplies) {
    const auto& parent = posts.at(demo.to);
    // The first reply goes to post 0, published 20 minutes ago, and comes 3 minutes later: it is
    // dated 17 minutes ago.
    auto reply = published(ctx, users.at(demo.author), *parent.publish + demo.minutes_after * kMinute, demo.body);
    reply.reply_to = parent.id;
    store::insert_post(ctx.db, reply);
    // The parent's reply count is updated separately from the insert; post 0 has two replies in
    // the table and so gets two increments.
    store::add_to_replies(ctx.db, parent.id, 1);
  }
  // Each pair stores a reaction and adjusts the post's score, and the two have to stay in step:
  // post 0 appears four times and gets four score updates. Likes are dated one minute after the
  // post, so those of one post share a time.
  for (const auto& [user, index] : kLikes) {
    const auto& post = posts.at(index);
    store::save_reaction(ctx.db, {users.at(user), post.id, "👍", *post.publish + kMinute, std::nullopt});
    store::add_to_score(ctx.db, post.id, 1, 1);
  }
}

}  // namespace kova::seed
