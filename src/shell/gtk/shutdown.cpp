/*
 * Stops a worker pool and polls it until it is done or time runs out, turning the default main
 * context meanwhile.
 */
#include "shell/gtk/shutdown.h"

#include <glib.h>

#include <thread>

namespace kova::shell::gtk {

bool finish_running_commands(WorkerPool& workers, std::chrono::milliseconds grace) {
  workers.stop();
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (!workers.stopped()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Sleeps only when no event was ready, so queued work is served without delay.
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace kova::shell::gtk
