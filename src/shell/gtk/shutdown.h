#pragma once
// The end of the program: host commands still running finish before the shell
// they use is destroyed.
#include <chrono>

#include "shell/worker_pool.h"

namespace kova::shell::gtk {

// Stops the pool (queued commands are dropped) and serves the main loop, which
// running commands may hand work to, until they have finished. False when one
// still runs after `grace`: the caller ends the process without waiting for it.
bool finish_running_commands(WorkerPool& workers, std::chrono::milliseconds grace);

}  // namespace kova::shell::gtk
