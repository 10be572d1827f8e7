/*
 * Converts uploaded videos one at a time on a worker thread. Files arrive through enqueue or, at
 * start, from the rows still marked as processing; the mutex guards the queue shared with the
 * worker. The database row is updated last, so work cut short by a stop is found again at the next
 * start.
 */
#include "media/video_processor.h"

#include <iostream>

#include "media/video_transcoder.h"
#include "store/media.h"

namespace kova::media {

VideoProcessor::VideoProcessor(const std::filesystem::path& database, MediaFolder folder,
                               std::function<int64_t()> clock)
    : db_(database), folder_(std::move(folder)), clock_(std::move(clock)) {
  // The queue is filled without the lock because the worker does not exist yet.
  for (const auto file : store::files_processing(db_)) queue_.push_back(file);
  worker_ = std::thread([this] { work(); });
}

VideoProcessor::~VideoProcessor() {
  {
    // Setting the flag under the lock keeps the worker from missing the wake-up between testing
    // its condition and going to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void VideoProcessor::enqueue(int64_t file) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(file);
  }
  wake_.notify_one();
}

void VideoProcessor::work() {
  while (true) {
    int64_t file = 0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over a queue that still has entries; their rows stay as they are for the
      // next start.
      if (stopping_) return;
      file = queue_.front();
      queue_.pop_front();
    }
    // The lock is released by now, so enqueue does not wait for a conversion.
    try {
      process(file);
    } catch (const std::exception& error) {
      std::cerr << "kova-server: processing video " << file << " failed: " << error.what() << std::endl;
      store::set_failed(db_, file, "The video could not be converted", clock_());
    }
  }
}

void VideoProcessor::process(int64_t id) {
  const auto file = store::find_media_file(db_, id);
  // The row is read afresh, so an entry whose file was deleted or already dealt with is dropped.
  if (!file || file->status != "processing") return;
  const auto source = folder_.original(id);
  // a service stopped between storing the last chunk and moving the upload into place
  if (!std::filesystem::exists(source)) std::filesystem::rename(folder_.upload_part(id), source);
  const auto probed = probe_video(source, stopping_);
  // Comes before the result is looked at, so that a probe cut short by stopping is not recorded as
  // a failed video.
  if (stopping_) return;
  if (const auto* reason = std::get_if<std::string>(&probed)) return store::set_failed(db_, id, *reason, clock_());
  const auto& facts = std::get<VideoFacts>(probed);
  const auto building = folder_.of(id) / "hls.building";
  // Clears what an interrupted run left behind, so the rendition is built from nothing.
  std::filesystem::remove_all(building);
  const bool made = make_rendition(source, building, facts, stopping_) &&
                    make_thumbnail(source, folder_.thumbnail(id), facts, stopping_);
  if (stopping_) return;  // taken up again at the next start
  if (!made) return store::set_failed(db_, id, "The video could not be converted", clock_());
  // A rename cannot replace a folder that has files in it, so an earlier rendition goes first.
  std::filesystem::remove_all(folder_.rendition(id));
  std::filesystem::rename(building, folder_.rendition(id));
  store::set_video_ready(db_, id, facts.width, facts.height, facts.duration, clock_());
}

}  // namespace kova::media
