#pragma once
// A key-value store kept as a JSON object file written with two-space
// indentation. A missing, unreadable or malformed file reads as an empty store;
// the next save writes a well-formed file. Besides explicit saves the store
// saves itself a short delay after its last change.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "shell/result.h"

namespace kova::shell {

class KvStore {
 public:
  using Json = nlohmann::ordered_json;

  explicit KvStore(std::filesystem::path file,
                   std::chrono::milliseconds autosave_delay = std::chrono::milliseconds(100));
  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  std::optional<Json> get(std::string_view key) const;
  void set(std::string_view key, Json value);
  void remove(std::string_view key);
  // Writes the whole store now. On failure the content stays changed in memory
  // and the file keeps its previous content.
  Status save();
  const std::filesystem::path& file() const { return file_; }

 private:
  void mark_changed();
  void autosave_loop(std::stop_token stop);

  std::filesystem::path file_;
  std::chrono::milliseconds autosave_delay_;
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  Json content_ = Json::object();
  std::optional<std::chrono::steady_clock::time_point> pending_since_;
  std::jthread autosaver_;
};

// Writes text to a file atomically (temporary file, then rename), creating its folder.
Status write_file_atomically(const std::filesystem::path& file, std::string_view text);

}  // namespace kova::shell
