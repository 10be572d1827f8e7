// Quitting while host commands are in flight: the running ones finish, with the
// main loop serving what they hand over to it; the queued ones never start; a
// command that never ends is reported instead of hanging the exit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "shell/gtk/main_thread.h"
#include "shell/gtk/shutdown.h"
#include "shell/worker_pool.h"

namespace kova::shell {
namespace {

using namespace std::chrono_literals;

TEST(Shutdown, RunningCommandsFinishAndQueuedOnesNeverStart) {
  gtk::remember_main_thread();
  std::atomic<int> started = 0;
  std::atomic<int> finished = 0;
  WorkerPool workers(4);
  for (int i = 0; i < 50; ++i) {
    workers.post([&] {
      ++started;
      std::this_thread::sleep_for(20ms);
      gtk::run_on_main([&] { ++finished; });  // waits for the main loop
    });
  }
  while (started < 4) std::this_thread::sleep_for(1ms);

  ASSERT_TRUE(gtk::finish_running_commands(workers, 5s));
  EXPECT_EQ(finished.load(), started.load());
  EXPECT_LT(started.load(), 50);

  workers.post([&] { ++started; });  // after the stop: dropped
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(finished.load(), started.load());
}

TEST(Shutdown, ACommandThatNeverEndsIsReportedAfterTheGracePeriod) {
  gtk::remember_main_thread();
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<bool> running = false;
  WorkerPool workers(1);
  workers.post([&running, released] {
    running = true;
    released.wait();
  });
  while (!running) std::this_thread::sleep_for(1ms);

  EXPECT_FALSE(gtk::finish_running_commands(workers, 50ms));
  release.set_value();  // lets the pool join at the end of the test
}

}  // namespace
}  // namespace kova::shell
