// Chunked, resumable video uploads and their processing into what the player plays.
#include <fstream>
#include <thread>

#include "media/child_process.h"
#include "media/video_processor.h"
#include "media_fixture.h"
#include "store/media.h"

namespace kova::testing {
namespace {

// Sends a video to its upload slot in ranged PUTs and checks the answers, the bytes on disk and
// the database row, then lets a real processor work on finished uploads. Content-Range values are
// built with inclusive ends, so range(0, 399, 1000) names 400 bytes. A chunk that leaves the
// upload incomplete is answered 308 with the range stored so far, the last one 200, after which
// the file's status is "processing". The processing tests poll the database until that status
// changes, and only then open the await stream, publish the post or fetch the playlist.
std::string range(int64_t first, int64_t last, int64_t total) {
  return "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(total);
}

class MediaVideo : public MediaFixture {
 protected:
  // Cuts the chunk out of the whole video, so callers give offsets only. `last` is inclusive,
  // hence the + 1: 800 to 999 sends 200 bytes.
  MediaReply put(const Slot& slot, const std::string& bytes, int64_t first, int64_t last, int64_t total) {
    return send("PUT", slot.path, bytes.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1)),
                "video/mp4", range(first, last, total));
  }
  // Reads the partial file, which holds the bytes while chunks are still arriving. Once the upload
  // is complete, the whole video is read from "original" instead, as the restart test does.
  std::string stored(const Slot& slot) {
    std::ifstream in(dir / "media" / std::to_string(slot.file) / "upload.part", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(MediaVideo, ChunksAreTakenInOrderOnly) {
  std::string video(1000, '\0');
  // Since 7 is odd, the pattern repeats only every 256 bytes. A chunk stored 200 bytes away from
  // its place therefore differs from what is expected there.
  for (size_t i = 0; i < video.size(); ++i) video[i] = static_cast<char>(i * 7);
  const auto slot = draft_with(nova_session, "video/mp4", 1000);
  // The rows share one slot and run in order, so each relies on what the rows before it stored.
  // Refusals leave the end at 399, the repeated first chunk is acknowledged without growing the
  // file, and only the last row moves the end to 799. An empty range_after expects no Range value
  // in the answer.
  const struct {
    const char* name;
    std::string body;
    std::string content_range;
    int status;
    const char* range_after;  // the Range header of the answer
  } steps[] = {
      {"first chunk", video.substr(0, 400), range(0, 399, 1000), 308, "bytes=0-399"},
      {"out of order", video.substr(600, 200), range(600, 799, 1000), 416, "bytes=0-399"},
      {"overlapping the end", video.substr(300, 200), range(300, 499, 1000), 416, "bytes=0-399"},
      {"over the declared size", video.substr(400, 200), range(400, 599, 1200), 413, ""},
      {"under the declared size", video.substr(400, 200), range(400, 599, 900), 400, ""},
      {"length unlike its range", video.substr(400, 150), range(400, 599, 1000), 400, ""},
      {"no range", video.substr(400, 200), "", 400, ""},
      {"range in other units", video.substr(400, 200), "items 400-599/1000", 400, ""},
      {"a stored chunk again", video.substr(0, 400), range(0, 399, 1000), 308, "bytes=0-399"},
      {"second chunk", video.substr(400, 400), range(400, 799, 1000), 308, "bytes=0-799"},
  };
  for (const auto& step : steps) {
    // Calls send directly because some rows need a body and a range that disagree, such as 150
    // bytes sent as 400-599, which put cannot produce.
    const auto reply = send("PUT", slot.path, step.body, "video/mp4", step.content_range);
    EXPECT_EQ(reply.status, step.status) << step.name;
    EXPECT_EQ(reply.header("Range"), step.range_after) << step.name;
  }
  EXPECT_EQ(stored(slot), video.substr(0, 800)) << "refused chunks wrote nothing";
  EXPECT_EQ(send("HEAD", slot.path).header("Range"), "bytes=0-799");
  EXPECT_TRUE(videos_to_process.empty());

  EXPECT_EQ(put(slot, video, 800, 999, 1000).status, 200);
  // Comparing with a one-element list also fails if the file was queued twice. The queue was still
  // empty at 800 of 1000 bytes, so completion is what fills it.
  EXPECT_EQ(videos_to_process, std::vector<int64_t>{slot.file});
  EXPECT_EQ(store::find_media_file(*db, slot.file)->status, "processing");
  EXPECT_EQ(put(slot, video, 800, 999, 1000).status, 409) << "a complete upload takes nothing more";
}

TEST_F(MediaVideo, AnUploadResumesAfterARestartFromTheLastAcknowledgedChunk) {
  const std::string video = std::string(300, 'a') + std::string(300, 'b') + std::string(300, 'c');
  const auto slot = draft_with(nova_session, "video/mp4", 900);
  ASSERT_EQ(put(slot, video, 0, 299, 900).status, 308);
  // the service stopped while writing the next chunk: bytes on disk that were never acknowledged
  {
    // The partial file now holds 420 bytes, of which 300 were acknowledged. The letter z occurs
    // nowhere in the video, so any leftover shows in the final comparison. The enclosing braces
    // close the stream, which puts the bytes on disk before the restart.
    std::ofstream part(dir / "media" / std::to_string(slot.file) / "upload.part", std::ios::binary | std::ios::app);
    part << std::string(120, 'z');
  }
  restart_media_port();
  const auto asked = send("GET", slot.path);
  EXPECT_EQ(asked.status, 308);
  EXPECT_EQ(asked.header("Range"), "bytes=0-299");
  // a client that starts again from the beginning walks forward to where the upload stopped
  EXPECT_EQ(put(slot, video, 0, 299, 900).status, 308);
  // This chunk belongs at offset 300, where the stray bytes lie. Appending it at the file's end
  // would leave 120 extra bytes in the original.
  EXPECT_EQ(put(slot, video, 300, 599, 900).status, 308);
  EXPECT_EQ(put(slot, video, 600, 899, 900).status, 200);
  std::ifstream original(dir / "media" / std::to_string(slot.file) / "original", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(original), std::istreambuf_iterator<char>()), video);
}

// ffmpeg makes a one-second clip; the real processor turns it into HLS and a thumbnail.
class MediaVideoProcessing : public MediaVideo {
 protected:
  // Gives empty bytes when ffmpeg cannot be run, fails or takes over 60 seconds, so callers assert
  // that the clip is not empty before uploading it.
  std::string clip() {
    const auto path = dir / "clip.mp4";
    const std::atomic<bool> never{false};
    const auto made = media::run_program({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                          "testsrc2=size=320x240:rate=25:duration=1", "-pix_fmt", "yuv420p",
                                          "-c:v", "libx264", "-preset", "ultrafast", path.string()},
                                         std::chrono::seconds(60), never);
    if (!made.finished || made.exit_code != 0) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Uploads the bytes in two chunks and lets a real processor work on them; the file at the end.
  store::MediaFile process(const Slot& slot, const std::string& bytes) {
    // Integer division gives an odd byte to the second chunk: 4097 bytes split into 0-2047 and
    // 2048-4096. At least two bytes are needed, or the first range would end at -1.
    const auto total = static_cast<int64_t>(bytes.size());
    EXPECT_EQ(put(slot, bytes, 0, total / 2 - 1, total).status, 308);
    EXPECT_EQ(put(slot, bytes, total / 2, total - 1, total).status, 200);
    // The processor is told of no slot, so it has to find the waiting file through the database,
    // where the finished upload left it as "processing". It lives only until this method returns.
    media::VideoProcessor processor(dir / "kova.db", media::MediaFolder(dir / "media"), [this] { return clock; });
    // Waits up to 600 times 50 ms, about 30 seconds. On a timeout the row comes back still
    // "processing", which fails the caller's check of the status.
    for (int i = 0; i < 600; ++i) {
      const auto file = store::find_media_file(*db, slot.file);
      if (file->status != "processing") return *file;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return *store::find_media_file(*db, slot.file);
  }

  // Reads the frames right after opening the stream, without waiting, so the file must already be
  // ready or failed. Connection 77 is fixed, so a second call in one test would share its frames.
  std::vector<codec::Value> await_items(int64_t file, const std::string& session) {
    open_await(77, file, session);
    return deferring.frames[77];
  }
};

TEST_F(MediaVideoProcessing, AProcessedVideoIsReadyWithItsRealFactsAndPlays) {
  const auto bytes = clip();
  ASSERT_FALSE(bytes.empty()) << "ffmpeg is missing";
  const auto slot = draft_with(nova_session, "video/mp4", static_cast<int64_t>(bytes.size()));
  const auto file = process(slot, bytes);
  ASSERT_EQ(file.status, "ready") << file.failure.value_or("");
  EXPECT_EQ(*file.width, 320);
  EXPECT_EQ(*file.height, 240);
  EXPECT_NEAR(*file.duration, 1.0, 0.1);

  const auto items = await_items(slot.file, nova_session);
  ASSERT_EQ(items.size(), 2u);  // "authenticated", then the file
  EXPECT_EQ(text(items[1], "status"), "ready");
  EXPECT_EQ(text(items[1], "thumbnail"), std::string(kBase) + "/video/" + slot.host_id + "/thumbnail.jpg");
  EXPECT_EQ(deferring.closed[77].first, 1000);

  ASSERT_EQ(finalize(nova_session, slot.post).status, 200);
  const auto master = send("GET", "/video/" + slot.host_id + ".m3u8");
  ASSERT_EQ(master.status, 200);
  EXPECT_EQ(master.content_type, "application/vnd.apple.mpegurl");
  EXPECT_NE(master.body.find(slot.host_id + "/360p/index.m3u8"), std::string::npos) << master.body;
  EXPECT_EQ(send("GET", "/video/" + slot.host_id + "/360p/seg_000.ts").content_type, "video/mp2t");
  EXPECT_EQ(send("GET", "/video/" + slot.host_id + "/thumbnail.jpg").content_type, "image/jpeg");
  EXPECT_EQ(send("GET", "/video/" + slot.host_id + "/360p/../../original").status, 404);
}

// A post's listing names what the report named: the feed's player needs the thumbnail and length.
TEST_F(MediaVideoProcessing, APublishedPostListsItsVideoWithTheFactsOfItsReport) {
  const auto bytes = clip();
  ASSERT_FALSE(bytes.empty()) << "ffmpeg is missing";
  const auto slot = draft_with(nova_session, "video/mp4", static_cast<int64_t>(bytes.size()));
  ASSERT_EQ(process(slot, bytes).status, "ready");
  const auto items = await_items(slot.file, nova_session);
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(finalize(nova_session, slot.post).status, 200);

  const auto listed = post("listFeedPosts", codec::Record().add("authors", codec::Value::id(nova)), pixel_session);
  ASSERT_EQ(listed.status, 200) << listed.reason;
  const auto& files = *field(*listed.body, "files").get<codec::List>();
  ASSERT_EQ(files.size(), 1u);
  // Compares with the report rather than with 320, 240 and 1, so a duration rounded in only one of
  // the two answers would show.
  for (const char* key : {"width", "height", "duration"}) {
    EXPECT_EQ(*field(files[0], key).get<double>(), *field(items[1], key).get<double>()) << key;
  }
  EXPECT_EQ(text(files[0], "thumbnail"), text(items[1], "thumbnail"));
}

TEST_F(MediaVideoProcessing, WhatIsNoVideoFailsWithAReason) {
  const std::string bytes(4096, 'q');
  const auto slot = draft_with(nova_session, "video/mp4", 4096);
  const auto file = process(slot, bytes);
  EXPECT_EQ(file.status, "failed");
  const auto items = await_items(slot.file, nova_session);
  ASSERT_EQ(items.size(), 2u);
  // The field "status" changes its type with the outcome: the number 409 for a failure, the string
  // "ready" for a success.
  EXPECT_EQ(*field(items[1], "status").get<double>(), 409);
  EXPECT_EQ(text(items[1], "error"), "The file is not a video");
}

}  // namespace
}  // namespace kova::testing
