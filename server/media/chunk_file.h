#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

// A video upload on disk while its chunks arrive.
namespace kova::media {

// Writes the chunk at `offset` (cutting off whatever lies beyond it: bytes written before a crash
// but never acknowledged) and flushes it to disk before returning.
void write_chunk(const std::filesystem::path& path, int64_t offset, std::string_view bytes);
// How many bytes the file holds (0 when there is none).
int64_t bytes_on_disk(const std::filesystem::path& path);

}  // namespace kova::media
