/*
 * Probes an uploaded video with ffprobe, then has ffmpeg write its HLS renditions and a thumbnail.
 * probe_video comes first: the VideoFacts it returns decide which renditions are made, whether
 * audio is mapped and where the thumbnail is taken. Each child process runs under a time limit and
 * the caller's stop flag. The two ffmpeg steps report success only when the process finished with
 * exit code 0 and the expected file exists.
 */
#include "media/video_transcoder.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "media/child_process.h"

namespace kova::media {
namespace {

constexpr auto kProbeTime = std::chrono::seconds(30);
constexpr auto kConversionTime = std::chrono::minutes(20);

constexpr std::string_view kNotAVideo = "The file is not a video";

// Never more lines than the source, and an even number of them, as H.264 in 4:2:0 needs.
std::string scale_to(int lines) {
  // The quotes keep the comma inside min() from ending the filter. With lines at 360 and a source
  // 241 lines high, min gives 241, half of it truncates to 120, and the result is 240; -2 then
  // picks an even width that keeps the proportions.
  return "scale=-2:'trunc(min(" + std::to_string(lines) + ",ih)/2)*2'";
}

// The peak rate also gives the master playlist its BANDWIDTH: without it ffmpeg names no rendition.
struct Rendition {
  int lines;
  std::string name;
  std::string max_rate;
  std::string buffer;
};

// A source 719 lines high gets only the small rendition. The position in this list becomes the
// stream index in rendition_arguments.
std::vector<Rendition> renditions_for(const VideoFacts& facts) {
  const Rendition small{360, "360p", "1000k", "2000k"};
  if (facts.height >= 720) return {{720, "720p", "3000k", "6000k"}, small};
  return {small};
}

std::vector<std::string> rendition_arguments(const std::filesystem::path& source, const std::filesystem::path& folder,
                                             const VideoFacts& facts) {
  const auto renditions = renditions_for(facts);
  // For two renditions the graph starts [0:v]split=2[s0][s1]; each copy is then scaled into [v0]
  // or [v1].
  std::string graph = "[0:v]split=" + std::to_string(renditions.size());
  for (size_t i = 0; i < renditions.size(); ++i) graph += "[s" + std::to_string(i) + "]";
  std::string stream_map;
  std::vector<std::string> maps;
  for (size_t i = 0; i < renditions.size(); ++i) {
    const auto n = std::to_string(i);
    graph += ";[s" + n + "]" + scale_to(renditions[i].lines) + "[v" + n + "]";
    maps.insert(maps.end(), {"-map", "[v" + n + "]", "-maxrate:v:" + n, renditions[i].max_rate, "-bufsize:v:" + n,
                             renditions[i].buffer});
    // The audio is mapped once per rendition, because each variant needs an output audio stream of
    // its own: a:0 goes with v:0, a:1 with v:1.
    if (facts.has_audio) maps.insert(maps.end(), {"-map", "0:a:0"});
    stream_map += (i ? " " : "") + ("v:" + n) + (facts.has_audio ? ",a:" + n : "") + ",name:" + renditions[i].name;
  }
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source.string(),
                                   "-filter_complex", graph};
  args.insert(args.end(), maps.begin(), maps.end());
  // A keyframe every 48 frames, with none added at scene cuts, lines up the segment boundaries of
  // the renditions, so a player can switch between them.
  args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p",
                           "-g", "48", "-sc_threshold", "0", "-c:a", "aac", "-b:a", "128k", "-ac", "2",
                           "-f", "hls", "-hls_time", "4", "-hls_playlist_type", "vod",
                           "-hls_segment_filename", (folder / "%v" / "seg_%03d.ts").string(),
                           "-master_pl_name", "master.m3u8", "-var_stream_map", stream_map,
                           (folder / "%v" / "index.m3u8").string()});
  return args;
}

// ffprobe writes the duration as a JSON string; a missing one arrives as null and becomes 0, which
// probe_video refuses.
double number_of(const nlohmann::json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return std::strtod(value.get<std::string>().c_str(), nullptr);
  return 0;
}

}  // namespace

std::variant<VideoFacts, std::string> probe_video(const std::filesystem::path& source, const std::atomic<bool>& stop) {
  const auto run = run_program({"ffprobe", "-v", "error", "-print_format", "json", "-show_streams", "-show_format",
                                source.string()},
                               kProbeTime, stop);
  if (!run.finished || run.exit_code != 0) return std::string(kNotAVideo);
  // With exceptions off, broken JSON gives a discarded value, which fails the is_object test
  // below.
  const auto probed = nlohmann::json::parse(run.output, nullptr, false);
  if (!probed.is_object() || !probed.contains("streams")) return std::string(kNotAVideo);
  VideoFacts facts;
  bool has_video = false;
  for (const auto& stream : probed["streams"]) {
    const auto kind = stream.value("codec_type", "");
    if (kind == "audio") facts.has_audio = true;
    // a still picture (cover art) is no video
    const bool still = stream.contains("disposition") && stream["disposition"].value("attached_pic", 0) == 1;
    if (kind != "video" || still || has_video) continue;
    has_video = true;
    facts.width = stream.value("width", 0);
    facts.height = stream.value("height", 0);
  }
  if (probed.contains("format")) facts.duration = number_of(probed["format"].value("duration", nlohmann::json()));
  if (!has_video || facts.width <= 0 || facts.height <= 0 || facts.duration <= 0) return std::string(kNotAVideo);
  return facts;
}

bool make_rendition(const std::filesystem::path& source, const std::filesystem::path& folder, const VideoFacts& facts,
                    const std::atomic<bool>& stop) {
  std::filesystem::create_directories(folder);
  const auto run = run_program(rendition_arguments(source, folder, facts), kConversionTime, stop);
  return run.finished && run.exit_code == 0 && std::filesystem::exists(folder / "master.m3u8");
}

bool make_thumbnail(const std::filesystem::path& source, const std::filesystem::path& out, const VideoFacts& facts,
                    const std::atomic<bool>& stop) {
  // A 10 second video is taken at 1.0, one of 0.6 seconds at 0.3, so the seek stays inside the
  // video.
  const auto at = std::to_string(std::min(1.0, facts.duration / 2));
  const auto run = run_program({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", at, "-i", source.string(),
                                "-frames:v", "1", "-vf", scale_to(720), "-q:v", "3", out.string()},
                               kProbeTime, stop);
  return run.finished && run.exit_code == 0 && std::filesystem::exists(out);
}

}  // namespace kova::media
