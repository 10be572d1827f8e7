/*
 * Runs an external program and collects its standard output through a pipe. run_program spawns the
 * child with the descriptors set up by SpawnActions, reads until the output ends, the time is up
 * or `stop` is set, and then collects the exit status with wait_for so that no zombie process
 * stays behind.
 */
#include "media/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

extern char** environ;

namespace kova::media {
namespace {

// The spawn's file actions: standard input and error from and to /dev/null, output to the pipe.
class SpawnActions {
 public:
  explicit SpawnActions(int output) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    // Duplicating onto descriptor 1 drops the close-on-exec flag the pipe was made with, so the
    // child keeps this copy alone.
    posix_spawn_file_actions_adddup2(&actions_, output, 1);
    posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// A signal can interrupt the wait, which is then repeated. A child ended by a signal, such as the
// SIGKILL below, has no exit code and yields -1.
int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& arguments, std::chrono::seconds time_limit,
                       const std::atomic<bool>& stop) {
  ProgramRun run;
  std::array<int, 2> pipe_ends{};
  // Close-on-exec keeps both ends out of programs spawned at the same moment by other threads; an
  // inherited write end would hold the pipe open.
  if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return run;
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = [&] {
    SpawnActions actions(pipe_ends[1]);
    return posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
  }();
  // The parent must give up its write end, or read() would never report the end of the output.
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  std::array<char, 65536> buffer;
  bool open = true;
  while (open && !stop && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{pipe_ends[0], POLLIN, 0};
    // Waiting at most 100 ms at a time lets the loop look at `stop` and the deadline even while
    // the child prints nothing.
    if (poll(&readable, 1, 100) <= 0) continue;
    const auto n = read(pipe_ends[0], buffer.data(), buffer.size());
    if (n > 0) run.output.append(buffer.data(), static_cast<size_t>(n));
    // A read of 0 bytes is the end of the output; an interrupted read is tried again.
    open = n > 0 || (n < 0 && errno == EINTR);
  }
  close(pipe_ends[0]);
  if (open) kill(pid, SIGKILL);  // out of time, or the service is stopping
  run.exit_code = wait_for(pid);
  // This says only that the output was read to its end. A program that failed also counts as
  // finished, so callers need exit_code as well.
  run.finished = !open;
  return run;
}

}  // namespace kova::media
