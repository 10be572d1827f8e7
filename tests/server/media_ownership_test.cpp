// Who may confirm, await, read and attach an uploaded file.
#include "media_fixture.h"
#include "store/media.h"

namespace kova::testing {
namespace {

class MediaOwnership : public MediaFixture {
 protected:
  // A chat image slot of the session's user: its file id and upload path.
  std::pair<int64_t, std::string> chat_slot(const std::string& session) {
    // PostAttachment is the reason sent even though the slot is used for a chat image.
    const auto reply = post("authorizeImageUpload", codec::Record().add("reason", "PostAttachment"), session);
    EXPECT_EQ(reply.status, 200);
    const auto url = text(*reply.body, "url");
    return {id(*reply.body, "id"), url.substr(std::string_view(kBase).size())};
  }

  int64_t direct_chat() {
    const auto chat = post("createChat", codec::Value::id(pixel), nova_session);
    EXPECT_EQ(chat.status, 200);
    return id(*chat.body, "id");
  }

  // The text is the same in every message, so the attachments and the sender decide whether it is
  // accepted.
  Reply send_message(int64_t chat, std::vector<int64_t> files, const std::string& session) {
    codec::List attachments;
    for (auto file : files) attachments.push_back(codec::Value::id(file));
    return post("sendChatMessage",
                codec::Record().add("chat", codec::Value::id(chat)).add("content", "look").add("attachments", attachments),
                session);
  }
};

TEST_F(MediaOwnership, OnlyTheUploaderConfirmsTheirImageOnce) {
  const auto slot = draft_with(nova_session, "image/png", 100000);
  const auto confirm = [&](const std::string& session) {
    return post("confirmImageUpload", codec::Value::id(slot.file), session).status;
  };
  // The order of the calls carries the meaning: before the upload even nova gets 404, and pixel
  // tries while the file can still be confirmed, so that 404 is about who asks. After nova's
  // success nothing is left to confirm.
  EXPECT_EQ(confirm(nova_session), 404) << "nothing uploaded yet";
  ASSERT_EQ(upload_image(slot.path, encoded_picture(10, 10, ".png")).status, 200);
  EXPECT_EQ(confirm(pixel_session), 404);
  EXPECT_EQ(confirm(nova_session), 200);
  EXPECT_EQ(confirm(nova_session), 404);
}

TEST_F(MediaOwnership, AwaitFileHearsTheUploadFinishAndOnlyTheUploaderListens) {
  const auto slot = draft_with(nova_session, "image/png", 100000);
  // A stranger's stream is closed at once with a reason and 1000, the normal WebSocket closing
  // code, instead of being left waiting.
  open_await(1, slot.file, pixel_session);
  EXPECT_EQ(deferring.closed[1], std::make_pair(uint16_t{1000}, std::string("Not Found")));

  open_await(2, slot.file, nova_session);
  // Runs one round of queued work while nothing is uploaded: the stream looks at the file and
  // sends no frame.
  deferring.run_later();
  EXPECT_EQ(deferring.frames[2].size(), 1u) << "only the welcome while the file is awaited";
  ASSERT_EQ(upload_image(slot.path, encoded_picture(10, 10, ".png")).status, 200);
  deferring.run_later();
  ASSERT_EQ(deferring.frames[2].size(), 2u);
  EXPECT_EQ(text(deferring.frames[2][1], "status"), "ready");
  EXPECT_EQ(id(deferring.frames[2][1], "id"), slot.file);
  EXPECT_EQ(deferring.closed[2].first, 1000);

  // Tells the service that the connection is gone, then runs what is still queued. If a task
  // scheduled another look, the queue would not be empty afterwards.
  service->on_stream_closed(2);
  deferring.run_later();
  EXPECT_TRUE(deferring.later.empty()) << "a closed stream stops looking";
}

TEST_F(MediaOwnership, AMessageTakesOnlyTheSendersFreeReadyFiles) {
  const auto chat = direct_chat();
  // Three slots for three states: mine and theirs are filled below by different users, while
  // pending gets no upload.
  const auto [mine, mine_path] = chat_slot(nova_session);
  const auto [theirs, theirs_path] = chat_slot(pixel_session);
  const auto [pending, pending_path] = chat_slot(nova_session);
  ASSERT_EQ(upload_image(mine_path, encoded_picture(10, 10, ".jpg")).status, 200);
  ASSERT_EQ(upload_image(theirs_path, encoded_picture(10, 10, ".jpg")).status, 200);
  const auto post_file = draft_with(nova_session, "image/png", 100000);
  ASSERT_EQ(upload_image(post_file.path, encoded_picture(10, 10, ".png")).status, 200);

  // The rows run in order on the same files: the refused ones must leave mine free, the sixth
  // attaches it, and the last shows that an attached file cannot be used again. The doubled id is
  // refused although the file is ready and nova's own.
  const struct {
    const char* name;
    std::vector<int64_t> files;
    int status;
  } cases[] = {
      {"someone else's file", {theirs}, 400},  {"not uploaded yet", {pending}, 400},
      {"a post's file", {post_file.file}, 400}, {"the same file twice", {mine, mine}, 400},
      {"an unknown id", {12345}, 400},         {"own ready file", {mine}, 200},
      {"already in a message", {mine}, 400},
  };
  for (const auto& c : cases) EXPECT_EQ(send_message(chat, c.files, nova_session).status, c.status) << c.name;
}

TEST_F(MediaOwnership, AChatImageIsSeenByTheChatAndGoesWithItsMessage) {
  const auto chat = direct_chat();
  const auto [file, path] = chat_slot(nova_session);
  ASSERT_EQ(upload_image(path, encoded_picture(10, 10, ".jpg")).status, 200);
  // chat_slot returns no host id, so it is read from the store to build the delivery address.
  const auto host_id = store::find_media_file(*db, file)->host_id;
  const auto address = "/local/" + host_id + "/post";
  EXPECT_EQ(send("GET", address).status, 404) << "not sent yet";
  const auto sent = send_message(chat, {file}, nova_session);
  ASSERT_EQ(sent.status, 200);
  EXPECT_EQ(send("GET", address).status, 200);

  // juno has an account but no part in the chat, while pixel is its other member; neither of them
  // uploaded the file.
  add_user("juno");
  const auto juno_session = sign_in("juno");
  EXPECT_EQ(post("getFile", codec::Value::id(file), pixel_session).status, 200);
  EXPECT_EQ(post("getFile", codec::Value::id(file), juno_session).status, 404) << "not 403: a stranger learns nothing";

  // Deleting the message also ends delivery of its picture, at the address that worked a moment
  // before.
  ASSERT_EQ(post("deleteChatMessage", codec::Value::id(id(*sent.body, "id")), nova_session).status, 200);
  EXPECT_EQ(send("GET", address).status, 404);
}

}  // namespace
}  // namespace kova::testing
