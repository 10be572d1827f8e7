/*
 * Fills the demo database with posts that carry media: pictures are drawn in memory and stored as
 * finished images, while one video is made with ffmpeg and left for later conversion.
 * add_demo_media walks a fixed table, stores each post and then hands its pictures one by one to
 * add_picture; add_clip takes the same path for the video. Post row, file row, bytes on disk and
 * final state follow in that order, because the later steps use ids made by the earlier ones. The
 * group and the named users must exist before this runs.
 */
#include "seed/demo_media.h"

#include <array>
#include <iostream>
#include <vector>

#include "media/child_process.h"
#include "media/file_io.h"
#include "media/image_codec.h"
#include "media/media_folder.h"
#include "media/upload_address.h"
#include "seed/demo_posts.h"
#include "store/media.h"
#include "store/post_files.h"

namespace kova::seed {
namespace {

// Times are in milliseconds, so 50 minutes ago is now - 3,000,000.
constexpr int64_t kMinute = 60 * 1000;

struct DemoPicture {
  int width;
  int height;
  uint32_t from;
  uint32_t to;
  const char* caption;
};

// The order of the pictures is the order of display positions, counted from 0.
struct DemoMediaPost {
  const char* author;
  int64_t minutes_ago;
  bool in_night_owls;
  const char* body;
  std::vector<DemoPicture> pictures;
};

// The vectors allocate, so the table is built on the first call and shared by reference
// afterwards.
const std::vector<DemoMediaPost>& demo_media_posts() {
  static const std::vector<DemoMediaPost> posts = {
      {"nova", 50, false, "<p>Sunset over the Orbix cliffs. Best lobby view in the game.</p>",
       {{1600, 900, 0xff7e5f, 0x2b1055, "Orbix cliffs"}}},
      {"pixel", 170, false, "<p>Palette study for the new tileset: warm vs cold. Which one?</p>",
       {{1024, 1024, 0xf6d365, 0xfda085, "Warm"}, {1024, 1024, 0x89f7fe, 0x66a6ff, "Cold"}}},
      {"rune", 420, false, "<p>New personal best on Pellom. Splits below.</p>",
       {{1280, 720, 0x134e5e, 0x71b280, "PB 4:12"}}},
      {"juno", 900, false, "<p>Co-op night screenshots, all three maps cleared!</p>",
       {{1200, 800, 0x8e2de2, 0x4a00e0, "Map 1"},
        {1200, 800, 0xf953c6, 0xb91d73, "Map 2"},
        {1200, 800, 0x00b09b, 0x96c93d, "Map 3"}}},
      {"sable", 1300, true, "<p>3 a.m. and the owls are still up. Who's in for one more round?</p>",
       {{1080, 1350, 0x0f2027, 0x2c5364, "3 a.m."}}},
  };
  return posts;
}

// Builds the row without storing it. The callers insert it as "waiting" and then move it on:
// add_picture through store_image, add_clip through set_received or set_failed. The last two
// parameters have the same type, so swapping them would still compile.
store::FileRow demo_file(routes::Context& ctx, int64_t creator, int64_t post, int64_t position, int64_t at,
                         const char* supertype, const char* type) {
  store::FileRow file;
  file.id = ctx.new_id();
  file.creator = creator;
  file.post = post;
  file.position = position;
  file.type = type;
  file.supertype = supertype;
  file.host = "local";
  file.host_id = media::new_host_id();
  file.status = "waiting";
  file.created = at;
  return file;
}

void add_picture(routes::Context& ctx, const media::MediaFolder& folder, const store::PostRow& post,
                 int64_t position, const DemoPicture& picture) {
  const auto bytes = media::gradient_picture(picture.width, picture.height, picture.from, picture.to, picture.caption);
  // Leaves before any row is written. The other pictures keep their own positions: if the second
  // of three fails, 0 and 2 are stored.
  if (bytes.empty()) return;
  // The publish time is optional in the row; published() has set it, which makes the dereference
  // valid.
  const auto file = demo_file(ctx, post.author, post.id, position, *post.publish, "image", "image/jpeg");
  store::insert_file(ctx.db, file);
  media::write_whole_file(folder.original(file.id), bytes);
  store::store_image(ctx.db, file.id, "image/jpeg", static_cast<int64_t>(bytes.size()), picture.width,
                     picture.height, false, *post.publish);
}

// A three-second test pattern with a tone, left in processing for the video processor.
void add_clip(routes::Context& ctx, const media::MediaFolder& folder, int64_t author, int64_t at) {
  auto post = published(ctx, author, at, "<p>Quick clip from last night's stream: the triple bounce.</p>");
  store::insert_post(ctx.db, post);
  auto file = demo_file(ctx, author, post.id, 0, at, "video", "video/mp4");
  store::insert_file(ctx.db, file);
  const auto original = folder.original(file.id);
  // ffmpeg does not create directories, so the target's parent has to exist before it starts.
  std::filesystem::create_directories(original.parent_path());
  const std::atomic<bool> never{false};
  // Both sources are synthetic, so no input file is needed: 3 seconds at 25 frames a second give
  // 75 frames. "-f mp4" names the container, so ffmpeg need not infer it from the path's
  // extension.
  const auto made = media::run_program(
      {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=3",
       "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset", "veryfast",
       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-f", "mp4", original.string()},
      std::chrono::seconds(60), never);
  // The post and its file row are already stored, so a failure marks the file as failed and
  // seeding carries on.
  if (!made.finished || made.exit_code != 0) {
    std::cerr << "kova-server: the demo clip could not be made (is ffmpeg installed?)" << std::endl;
    return store::set_failed(ctx.db, file.id, "The video could not be converted", at);
  }
  // The size is read only after a clean exit, when ffmpeg has finished writing.
  const auto size = static_cast<int64_t>(std::filesystem::file_size(original));
  store::set_received(ctx.db, file.id, size, true, at);
}

}  // namespace

void add_demo_media(routes::Context& ctx, int64_t now, const std::map<std::string, int64_t>& users) {
  if (ctx.settings.media.folder.empty()) return;  // a service without media services (tests of other areas)
  media::start_image_library();
  const media::MediaFolder folder(ctx.settings.media.folder);
  const auto group = night_owls(ctx);
  for (const auto& demo : demo_media_posts()) {
    // A demo author absent from users makes at() throw and ends the seeding.
    auto post = published(ctx, users.at(demo.author), now - demo.minutes_ago * kMinute, demo.body);
    if (demo.in_night_owls) post.group_id = group;
    store::insert_post(ctx.db, post);
    for (size_t i = 0; i < demo.pictures.size(); ++i) {
      add_picture(ctx, folder, post, static_cast<int64_t>(i), demo.pictures[i]);
    }
  }
  add_clip(ctx, folder, users.at("ember"), now - 240 * kMinute);
}

}  // namespace kova::seed
