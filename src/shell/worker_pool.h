#pragma once
// A few worker threads for host commands, so a slow command never blocks the
// main loop. At exit the pool stops first: queued tasks are dropped and the
// running ones finish while the shell they use still exists.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kova::shell {

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Tasks posted after stop() are dropped.
  void post(std::function<void()> task);

  // Drops the queued tasks and lets no new one start; running tasks go on.
  void stop();
  // True once stop() was called and no task runs any more.
  bool stopped() const;

 private:
  void work(std::stop_token stop);

  mutable std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> tasks_;
  unsigned running_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace kova::shell
