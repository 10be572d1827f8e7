#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

// ffprobe and ffmpeg as child processes: what a video is, its HLS rendition and its thumbnail.
namespace kova::media {

struct VideoFacts {
  int64_t width = 0;
  int64_t height = 0;
  double duration = 0;  // seconds
  bool has_audio = false;
};

// A readable refusal when the file holds no video stream ffprobe can read.
std::variant<VideoFacts, std::string> probe_video(const std::filesystem::path& source, const std::atomic<bool>& stop);
// HLS into `folder`: master.m3u8 naming 720p/ (when the source has the lines for it) and 360p/,
// each with index.m3u8 and seg_NNN.ts; H.264 and AAC.
bool make_rendition(const std::filesystem::path& source, const std::filesystem::path& folder, const VideoFacts& facts,
                    const std::atomic<bool>& stop);
// A JPEG of the frame at one second (or the middle of a shorter video), at most 720 lines.
bool make_thumbnail(const std::filesystem::path& source, const std::filesystem::path& out, const VideoFacts& facts,
                    const std::atomic<bool>& stop);

}  // namespace kova::media
