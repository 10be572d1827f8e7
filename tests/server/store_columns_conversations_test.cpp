// Chats, their members and messages, calls, posts, reactions and files come back from the database
// as they were written, every optional field both present and absent, also through the joins
// that read them beside other tables.
#include "store/calls.h"
#include "store/chats.h"
#include "store/media.h"
#include "store/post_files.h"
#include "store/posts.h"
#include "store/posts_views.h"
#include "store_columns_fixture.h"

namespace kova::testing {
namespace {

TEST_F(StoreColumns, Chats) {
  // `channel` fills the optional fields and `direct` leaves them empty, so each column is read
  // both with a value and as null.
  const store::ChatRow channel{101, "group", "general", kEmber, kOwls, 2000, 2001, 2002, "see you", 2003};
  const store::ChatRow direct{102, "dm", std::nullopt, kPixel, std::nullopt, 2004, std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt};
  for (const auto& chat : {channel, direct}) {
    store::insert_chat(*db, chat);
    expect_whole(store::kChatsTable, chat, store::find_chat(*db, chat.id));
  }
  // The list of a user's chats goes by membership; having created the chat is not relied on.
  store::add_chat_member(*db, direct.id, kPixel, 2005);
  expect_whole(store::kChatsTable, direct, store::member_chats_of(*db, kPixel, 10, 0));
}

TEST_F(StoreColumns, ChatMembers) {
  store::insert_chat(*db, {103, "dm", std::nullopt, kEmber, std::nullopt, 2100, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt});
  store::add_chat_member(*db, 103, kEmber, 2101);
  // Records the message read up to, 555, and the time, 2102. In the row below the time stands
  // before the message, so the two numbers are easily swapped when editing.
  store::mark_read(*db, 103, kEmber, 555, 2102);
  const store::ChatMemberRow reader{103, kEmber, 2101, 2102, 555, false, std::nullopt};
  expect_whole(store::kChatMembersTable, reader, store::chat_members(*db, 103));
}

TEST_F(StoreColumns, Messages) {
  store::insert_chat(*db, {104, "dm", std::nullopt, kEmber, std::nullopt, 2200, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt});
  // kEmber must belong to the chat for the scan at the end to find its messages.
  store::add_chat_member(*db, 104, kEmber, 2200);
  // The markup must come back unescaped, and the list of two ids is set against the empty one of
  // the deleted message.
  const store::MessageRow edited{105, 104, kEmber, "hello <b>there</b>", {7, 8}, 99, 2201, 2202, std::nullopt};
  const store::MessageRow deleted{106, 104, kPixel, "", {}, std::nullopt, 2203, std::nullopt, 2204};
  for (const auto& message : {edited, deleted}) {
    store::insert_message(*db, message);
    expect_whole(store::kMessagesTable, message, store::find_message(*db, message.id));
  }
  // The filter accepts every message it is handed, so it is the scan itself that leaves the
  // deleted one out.
  const auto readable = store::scan_readable_messages(
      *db, {kEmber, 104, std::nullopt}, [](const store::MessageRow&) { return true; }, 10);
  expect_whole(store::kMessagesTable, edited, readable);
}

TEST_F(StoreColumns, Calls) {
  const store::CallRow ended{111, "room-ended", "group", kOwls, 2300, 2301, 4, kEmber};
  // Names a group that is created further down, so a call is stored and read by its id without
  // that group being there.
  const store::CallRow running{112, "room-running", "group", kOwls + 1, 2302, std::nullopt, 0, kPixel};
  for (const auto& call : {ended, running}) {
    store::insert_call(*db, call);
    expect_whole(store::kCallsTable, call, store::find_call(*db, call.id));
  }
  // The running calls of a user are found through group membership, so kPixel needs a group with
  // this id and a place in it. The ended call belongs to another group and has its end time set.
  store::GroupRow other;
  other.id = kOwls + 1;
  other.slug = other.name = "larks";
  other.creator = other.owner = kPixel;
  store::insert_group(*db, other);
  store::insert_group_membership(*db, {other.id, kPixel, {}, 2303, 2303});
  expect_whole(store::kCallsTable, running, store::running_calls_for(*db, kPixel));
}

// Views are counted by record_post_view alone; an insert leaves them at none.
TEST_F(StoreColumns, Posts) {
  store::PostRow first{121, kEmber, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0, 0,
                       0, 0, std::nullopt, 2400, 2400, std::nullopt, {}};
  // The counters are all different, one of them negative, so two swapped columns cannot go
  // unnoticed. The reply refers to `first`, which is why that post is inserted before it.
  store::PostRow reply{122, kPixel, "<p>Me too</p>", "A title", kOwls, first.id, first.id, -3, 4, 5, 6, 77, 2401,
                       2402, 2403, 2404, {}};
  // Pointers, because the loop corrects the expected rows themselves and the reply is compared
  // again below.
  for (auto* post : {&first, &reply}) {
    store::insert_post(*db, *post);
    // The reply goes in with 77 views and must still come back with none.
    post->views = 0;
    expect_whole(store::kPostsTable, *post, store::find_post(*db, post->id));
  }
  store::FileRow file;
  file.id = 123;
  file.creator = kPixel;
  // Attachments are not written with the post. They are gathered from the files that name it, so
  // this file, inserted after the reply, turns up in its list.
  file.post = reply.id;
  file.type = "image/png";
  file.supertype = "image";
  file.host = "local";
  file.host_id = "host-123";
  file.status = "ready";
  store::insert_file(*db, file);
  store::record_post_view(*db, reply.id, "user:1");
  reply.views = 1;
  reply.attachments = {file.id};
  expect_whole(store::kPostsTable, reply, store::find_post(*db, reply.id));
}

// A changed reaction keeps the time it was first given.
TEST_F(StoreColumns, Reactions) {
  store::insert_post(*db, {131, kEmber, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0, 0,
                           0, 0, 2500, std::nullopt, 2500, std::nullopt, {}});
  const store::ReactionRow first{kPixel, 131, "👍", 2501, std::nullopt};
  store::save_reaction(*db, first);
  expect_whole(store::kReactionsTable, first, store::find_reaction(*db, kPixel, 131));
  // Passes 2599 as the time of giving, which must be dropped in favour of the stored 2501. The
  // emoji and the time of change, 2502, are taken over.
  store::save_reaction(*db, {kPixel, 131, "🔥", 2599, 2502});
  const store::ReactionRow changed{kPixel, 131, "🔥", 2501, 2502};
  expect_whole(store::kReactionsTable, changed, store::all_reactions_of(*db, {kPixel, false}, 10));
}

// What the media services find later (the upload slot, the bytes, what processing found) is
// theirs to write: an insert leaves it out.
store::FileRow as_inserted(store::FileRow file) {
  // The row was passed by value, so the caller's stays complete. Width and height are left alone
  // because an insert does write them.
  file.duration = std::nullopt;
  file.token_digest.clear();
  file.upload_expires = std::nullopt;
  file.received = 0;
  file.failure = std::nullopt;
  file.animated = false;
  return file;
}

TEST_F(StoreColumns, Files) {
  store::insert_post(*db, {141, kEmber, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0, 0,
                           0, 0, 2600, std::nullopt, 2600, std::nullopt, {}});
  // Also fills the fields that an insert must ignore, such as the digest and the failure, so the
  // comparison with as_inserted fails if one of them gets through.
  const store::FileRow declared{142,      kEmber,     141,       2,    "clip.mp4", "video/mp4", "video",
                                "local",  "host-142", "waiting", 3000, 1920,       1080,        12.5,
                                "digest", 2700,       100,       "broken", true,   2601,        2602};
  const store::FileRow bare{143,     kPixel,     std::nullopt, 0,            std::nullopt, "image/png",  "image",
                            "local", "host-143", "waiting",    std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                            "",      std::nullopt, 0,          std::nullopt, false,        2603,         std::nullopt};
  for (const auto& file : {declared, bare}) {
    store::insert_file(*db, file);
    expect_whole(store::kFilesTable, as_inserted(file), store::find_media_file(*db, file.id));
  }
  auto video = as_inserted(declared);
  expect_whole(store::kFilesTable, video, store::files_of_posts(*db, {141}));

  // Seven bytes: two raw ones and the five letters of "token". The explicit length keeps the
  // leading zero from ending the string.
  const std::string digest("\x00\x01" "token", 7);
  // The steps follow an upload: slot, bytes, result. Each passes its own time, and `updated` must
  // end at 2702, that of the last one.
  store::open_upload_slot(*db, video.id, digest, 2700);
  store::set_received(*db, video.id, 3000, true, 2701);
  store::set_video_ready(*db, video.id, 1280, 720, 12.5, 2702);
  video.token_digest = digest;
  video.upload_expires = 2700;
  video.received = 3000;
  // The size found by processing, 1280 by 720, replaces the declared 1920 by 1080.
  video.width = 1280;
  video.height = 720;
  video.duration = 12.5;
  video.status = "ready";
  video.updated = 2702;
  expect_whole(store::kFilesTable, video, store::find_media_file_by_host_id(*db, "host-142"));

  // Storing an image replaces the type and sets both size and received to its 10 bytes, though the
  // file was declared without a size.
  store::store_image(*db, bare.id, "image/gif", 10, 2, 3, true, 2703);
  store::set_failed(*db, bare.id, "too small", 2704);
  // No as_inserted is needed here, since `bare` already has those fields empty.
  auto image = bare;
  image.type = "image/gif";
  image.size = image.received = 10;
  image.width = 2;
  image.height = 3;
  image.animated = true;
  // Failing changes the status, reason and time, while the dimensions and bytes stored just before
  // stay in the row.
  image.status = "failed";
  image.failure = "too small";
  image.updated = 2704;
  expect_whole(store::kFilesTable, image, store::find_media_file(*db, bare.id));
}

}  // namespace
}  // namespace kova::testing
