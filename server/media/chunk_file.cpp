/*
 * Keeps a partly received upload on disk. write_chunk cuts the file to the chunk's offset, writes
 * and flushes, and throws if a step fails, so a normal return means the chunk is stored.
 * bytes_on_disk reports the size reached.
 */
#include "media/chunk_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kova::media {
namespace {

// Closes the file on every way out of write_chunk, including the exceptions from fail().
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void fail(const std::filesystem::path& path, const char* what) {
  throw std::runtime_error(std::string(what) + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

void write_chunk(const std::filesystem::path& path, int64_t offset, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) fail(path, "cannot open");
  // With 700 bytes on disk and an offset of 500, the last 200 go. A file shorter than the offset
  // is filled up with zeros instead.
  if (::ftruncate(fd.get(), offset) != 0) fail(path, "cannot truncate");
  size_t written = 0;
  // pwrite may take fewer bytes than asked, so the loop continues from where it stopped.
  while (written < bytes.size()) {
    const auto n = ::pwrite(fd.get(), bytes.data() + written, bytes.size() - written,
                            static_cast<off_t>(offset + static_cast<int64_t>(written)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(path, "cannot write");
    written += static_cast<size_t>(n);
  }
  if (::fdatasync(fd.get()) != 0) fail(path, "cannot flush");
}

int64_t bytes_on_disk(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // Any error reading the size counts as 0, not just a missing file.
  return ec ? 0 : static_cast<int64_t>(size);
}

}  // namespace kova::media
