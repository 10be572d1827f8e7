// One-time image uploads and image delivery on the media port.
#include <fstream>

#include "media_fixture.h"
#include "store/media.h"

namespace kova::testing {
namespace {

constexpr int64_t kHour = 60 * 60 * 1000;

std::string sample(const char* name) {
  // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string,
  // which the caller has to check.
  std::ifstream in(std::filesystem::path(KOVA_MEDIA_SAMPLES) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MediaImages : public MediaFixture {};

TEST_F(MediaImages, AnUploadAddressTakesOneFileWhileItLasts) {
  const auto png = encoded_picture(40, 30, ".png");
  auto used = draft_with(nova_session, "image/png", 4096);
  EXPECT_EQ(upload_image(used.path, png).status, 200);
  const auto again = upload_image(used.path, png);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.message(), "This upload address was already used");

  auto late = draft_with(nova_session, "image/png", 4096);
  // One millisecond past an hour after the draft, the address has expired. The next slot is
  // drafted after the clock has moved, so its hour starts from the new time.
  clock += kHour + 1;
  EXPECT_EQ(upload_image(late.path, png).status, 410);

  auto guessed = draft_with(nova_session, "image/png", 4096);
  // An upload path holds the file id and a token; the right id with a wrong token gives 404, as a
  // deleted slot does.
  EXPECT_EQ(upload_image("/upload/" + std::to_string(guessed.file) + "/not-the-token", png).status, 404);
  EXPECT_EQ(upload_image(guessed.path, png).status, 200) << "a wrong guess leaves the slot usable";
}

TEST_F(MediaImages, WhatIsNoImageIsRefusedAndTheSlotStaysOpen) {
  const auto jpeg = encoded_picture(64, 64, ".jpg");
  // All cases post to one slot in turn, so each refusal has to leave it open for the next. The ELF
  // bytes are given with their length because a plain C string would stop at the first zero, and
  // \x7f stands in a literal of its own since the E after it would be read as another hex digit. A
  // null message means the text is not checked.
  const struct {
    const char* name;
    std::string body;
    std::string content_type;
    int status;
    const char* message;
  } cases[] = {
      {"text named .png", form_with_file("just some text"), "multipart/form-data; boundary=XyZ", 415,
       "The file is not a PNG, JPEG, GIF or WebP image"},
      {"a program", form_with_file(std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0", 12) + std::string(200, '\0')),
       "multipart/form-data; boundary=XyZ", 415, "The file is not a PNG, JPEG, GIF or WebP image"},
      {"a cut-off JPEG", form_with_file(jpeg.substr(0, jpeg.size() / 3)), "multipart/form-data; boundary=XyZ", 415,
       nullptr},
      {"empty", form_with_file(""), "multipart/form-data; boundary=XyZ", 400, "The file is empty"},
      {"no file field", form_with_file(jpeg, "picture"), "multipart/form-data; boundary=XyZ", 400,
       "The upload has no file field"},
      {"not a form", jpeg, "image/jpeg", 400, "The upload is not multipart/form-data"},
      {"over the declared size", form_with_file(jpeg + std::string(5000, 'x')), "multipart/form-data; boundary=XyZ",
       413, "The file is larger than declared"},
  };
  // The 1000 spare bytes leave room for the small cases, while the picture plus 5000 bytes exceeds
  // the declared size by 4000 and gives 413.
  const auto slot = draft_with(nova_session, "image/jpeg", static_cast<int64_t>(jpeg.size()) + 1000);
  for (const auto& c : cases) {
    const auto reply = send("POST", slot.path, c.body, c.content_type);
    EXPECT_EQ(reply.status, c.status) << c.name;
    if (c.message) {
      EXPECT_EQ(reply.message(), c.message) << c.name;
    }
    // Without this header a browser hides a cross-origin reply from the page's script, so refusals
    // need it as much as successes.
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), kPage) << c.name << ": the page can read why";
  }
  EXPECT_EQ(store::find_media_file(*db, slot.file)->status, "waiting");
  EXPECT_EQ(upload_image(slot.path, jpeg).status, 200);
}

TEST_F(MediaImages, TheStoredTypeIsWhatTheBytesAre) {
  // Declared as JPEG but sent as PNG: the upload is accepted, and the type found in the bytes
  // replaces the declared one.
  const auto slot = draft_with(nova_session, "image/jpeg", 100000);
  ASSERT_EQ(upload_image(slot.path, encoded_picture(30, 20, ".png")).status, 200);
  const auto file = store::find_media_file(*db, slot.file);
  EXPECT_EQ(file->type, "image/png");
  EXPECT_EQ(file->status, "ready");
  EXPECT_EQ(*file->width, 30);
  EXPECT_EQ(*file->height, 20);
}

TEST_F(MediaImages, VariantsFitTheirSizeInTheOriginalsFormat) {
  // The picture is twice as wide as high, and the width sets the scale: 1280 / 2000 = 0.64 gives a
  // height of 640 for post, and 320 / 2000 = 0.16 gives 160 for thumbnail. The public and large
  // variants keep the full size.
  const auto slot = published_image(encoded_picture(2000, 1000, ".jpg"));
  const struct {
    const char* variant;
    int width, height;
  } cases[] = {{"public", 2000, 1000}, {"post", 1280, 640}, {"quorvelprofile", 1280, 640},
               {"large", 2000, 1000}, {"thumbnail", 320, 160}};
  for (const auto& c : cases) {
    const auto reply = send("GET", "/local/" + slot.host_id + "/" + c.variant);
    ASSERT_EQ(reply.status, 200) << c.variant;
    EXPECT_EQ(reply.content_type, "image/jpeg") << c.variant;
    EXPECT_EQ(picture_size(reply.body), std::make_pair(c.width, c.height)) << c.variant;
    EXPECT_EQ(reply.header("Cache-Control"), "public, max-age=31536000, immutable");
  }
  const auto png = published_image(encoded_picture(800, 400, ".png"), "image/png");
  const auto thumb = send("GET", "/local/" + png.host_id + "/thumbnail");
  EXPECT_EQ(thumb.content_type, "image/png");
  EXPECT_EQ(picture_size(thumb.body), std::make_pair(320, 160));
  EXPECT_EQ(send("GET", "/local/" + png.host_id + "/huge").status, 404);
  EXPECT_EQ(send("GET", "/other-account/" + png.host_id + "/post").status, 404);
}

TEST_F(MediaImages, AnETagSparesTheBytes) {
  const auto slot = published_image(encoded_picture(100, 100, ".jpg"));
  const auto path = "/local/" + slot.host_id + "/post";
  const auto first = send("GET", path);
  const auto etag = first.header("ETag");
  // With an empty tag the second request would be an ordinary one and show nothing about caching.
  ASSERT_FALSE(etag.empty());
  const auto again = send("GET", path, {}, {}, {}, etag);
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.body.empty());
}

TEST_F(MediaImages, AnAnimatedGifIsServedAsItIs) {
  const auto gif = sample("animated.gif");
  ASSERT_FALSE(gif.empty());
  const auto slot = published_image(gif, "image/gif");
  EXPECT_TRUE(store::find_media_file(*db, slot.file)->animated);
  for (const char* variant : {"public", "post", "thumbnail"}) {
    const auto reply = send("GET", "/local/" + slot.host_id + "/" + variant);
    EXPECT_EQ(reply.content_type, "image/gif") << variant;
    // Even the thumbnail is the uploaded file byte for byte, so an animation is not scaled down.
    EXPECT_EQ(reply.body, gif) << variant << ": every frame kept";
  }
}

TEST_F(MediaImages, OnlyPublishedFilesAreDeliveredAndDeletingThePostEndsBothAddresses) {
  const auto jpeg = encoded_picture(50, 50, ".jpg");
  const auto slot = draft_with(nova_session, "image/jpeg", 100000);
  ASSERT_EQ(upload_image(slot.path, jpeg).status, 200);
  const auto address = "/local/" + slot.host_id + "/post";
  EXPECT_EQ(send("GET", address).status, 404) << "a draft's picture is not out yet";
  ASSERT_EQ(finalize(nova_session, slot.post).status, 200);
  EXPECT_EQ(send("GET", address).status, 200);

  ASSERT_EQ(post("deletePost", codec::Value::id(slot.post), nova_session).status, 200);
  EXPECT_EQ(send("GET", address).status, 404);
  // This is 404 and not the 409 of a used address: with the post gone, its slot is gone too.
  EXPECT_EQ(upload_image(slot.path, jpeg).status, 404);
  restart_media_port();
  // sweep is given a lambda that tells whether a file id still has a row in the database. Deleting
  // the post removed the row, so the bytes stored under that id are now due to go.
  media::MediaFolder(dir / "media").sweep([this](int64_t file) { return store::file_exists(*db, file); });
  EXPECT_FALSE(std::filesystem::exists(dir / "media" / std::to_string(slot.file))) << "its bytes go at the next start";
}

}  // namespace
}  // namespace kova::testing
