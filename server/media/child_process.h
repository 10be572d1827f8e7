#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace kova::media {

struct ProgramRun {
  bool finished = false;  // false: it could not start, ran out of time, or was stopped
  int exit_code = -1;
  std::string output;     // standard output; standard error is dropped
};

// Runs a program found on PATH with exactly these arguments (no shell ever reads them), waiting
// until it ends, the time is up or `stop` is set; the last two kill it.
ProgramRun run_program(const std::vector<std::string>& arguments, std::chrono::seconds time_limit,
                       const std::atomic<bool>& stop);

}  // namespace kova::media
