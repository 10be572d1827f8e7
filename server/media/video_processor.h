#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "media/media_folder.h"
#include "store/database.h"

namespace kova::media {

// Turns completely uploaded videos into what the player plays, one at a time on a thread of its
// own with its own database connection, so the network threads never wait for ffmpeg. Videos left
// in processing by a stopped service are taken up again when it starts.
class VideoProcessor {
 public:
  VideoProcessor(const std::filesystem::path& database, MediaFolder folder, std::function<int64_t()> clock);
  ~VideoProcessor();
  VideoProcessor(const VideoProcessor&) = delete;
  VideoProcessor& operator=(const VideoProcessor&) = delete;

  // Safe from any thread.
  void enqueue(int64_t file);

 private:
  store::Database db_;
  MediaFolder folder_;
  std::function<int64_t()> clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<int64_t> queue_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;

  void work();
  void process(int64_t file);
};

}  // namespace kova::media
