/*
 * Runs posted tasks on a fixed set of threads that sleep on one queue, with the mutex guarding the
 * queue, the running count and the stop flag.
 */
#include "shell/worker_pool.h"

namespace kova::shell {

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this](std::stop_token stop) { work(stop); });
}

WorkerPool::~WorkerPool() {
  // The queue must be empty before the stop request: a worker's wait still succeeds while tasks
  // remain.
  stop();
  for (auto& t : threads_) t.request_stop();
  ready_.notify_all();
  threads_.clear();  // joins
}

void WorkerPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void WorkerPool::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  tasks_.clear();
}

bool WorkerPool::stopped() const {
  std::lock_guard lock(mutex_);
  return stopping_ && running_ == 0;
}

void WorkerPool::work(std::stop_token stop) {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      if (!ready_.wait(lock, stop, [this] { return !tasks_.empty(); })) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      // Counted under the lock that took the task, so stopped() cannot miss it between queue and
      // run.
      ++running_;
    }
    // A task must not throw; an exception leaving the thread terminates the process.
    task();
    task = nullptr;  // what it holds goes before the pool says it is done
    std::lock_guard lock(mutex_);
    --running_;
  }
}

}  // namespace kova::shell
