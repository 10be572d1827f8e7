/*
 * Holds a JSON object in memory, guarded by one mutex, and writes it out whole. The file is read
 * once, at construction; afterwards get answers from memory. set and remove stamp the time of the
 * change and wake a background thread, which writes once the delay has passed without another
 * change. save writes at once on the caller's thread and leaves a pending autosave in place.
 */
#include "shell/plugins/kv_store.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kova::shell {
namespace {

KvStore::Json load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return KvStore::Json::object();
  std::stringstream text;
  text << in.rdbuf();
  // The false makes a syntax error come back as a discarded value instead of an exception.
  auto parsed = KvStore::Json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return KvStore::Json::object();
  return parsed;
}

std::string errno_text(const std::string& what, const std::filesystem::path& file) {
  return what + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

Status write_file_atomically(const std::filesystem::path& file, std::string_view text) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return fail("failed to create folder " + file.parent_path().string() + ": " + ec.message());
  const auto temp = std::filesystem::path(file.string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return fail(errno_text("failed to open", temp));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing brings a late write error, such as a full disk, to light before the old file is
    // replaced; the block then closes the stream ahead of the rename.
    out.flush();
    if (!out) return fail(errno_text("failed to write", temp));
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) return fail("failed to replace " + file.string() + ": " + ec.message());
  return {};
}

KvStore::KvStore(std::filesystem::path file, std::chrono::milliseconds autosave_delay)
    : file_(std::move(file)), autosave_delay_(autosave_delay), content_(load(file_)) {
  // Started in the body, when every member the loop uses has been initialised.
  autosaver_ = std::jthread([this](std::stop_token stop) { autosave_loop(stop); });
}

KvStore::~KvStore() {
  autosaver_.request_stop();
  autosaver_.join();
}

std::optional<KvStore::Json> KvStore::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = content_.find(key);
  if (it == content_.end()) return std::nullopt;
  return *it;
}

void KvStore::set(std::string_view key, Json value) {
  {
    std::lock_guard lock(mutex_);
    content_[std::string(key)] = std::move(value);
  }
  // Called after the lock is released, because mark_changed takes the same non-recursive mutex.
  mark_changed();
}

void KvStore::remove(std::string_view key) {
  {
    std::lock_guard lock(mutex_);
    content_.erase(std::string(key));
  }
  mark_changed();
}

Status KvStore::save() {
  std::lock_guard lock(mutex_);
  return write_file_atomically(file_, content_.dump(2));
}

void KvStore::mark_changed() {
  {
    std::lock_guard lock(mutex_);
    pending_since_ = std::chrono::steady_clock::now();
  }
  changed_.notify_all();
}

void KvStore::autosave_loop(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (!pending_since_) {
      changed_.wait(lock, stop, [this] { return pending_since_.has_value(); });
      continue;
    }
    const auto due = *pending_since_ + autosave_delay_;
    // With a delay of 100 ms and changes at 0 and 60, the first deadline is 100; the second change
    // makes the predicate true (160 > 100), and the next round waits until 160. The mutex is free
    // during the wait.
    if (changed_.wait_until(lock, stop, due, [&] { return pending_since_ && *pending_since_ + autosave_delay_ > due; })) {
      continue;  // changed again: wait for the later deadline
    }
    if (stop.stop_requested()) break;
    // The lock is held from here through the write, so a set arriving meanwhile waits and then
    // starts a new delay.
    pending_since_.reset();
    (void)write_file_atomically(file_, content_.dump(2));  // the explicit saves report errors
  }
}

}  // namespace kova::shell
