/*
 * Remembers which thread is the main one and runs tasks on GLib's default main context;
 * remember_main_thread() must come first, or on_main_thread() is false everywhere.
 */
#include "shell/gtk/main_thread.h"

#include <glib.h>

#include <thread>

namespace kova::shell::gtk {
namespace {
std::thread::id main_thread_id;
}

void remember_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == main_thread_id; }

// Runs the task before returning if the caller owns the context, otherwise queues it.
void post_to_main(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace kova::shell::gtk
