#pragma once
// Whether a window's page is loaded again after its web process ended. A crash or the engine's
// memory limit would otherwise leave the window blank for the rest of the run: the page is loaded
// again, unless it ended the same way within the last 10 s, when reloading would only loop. A web
// process the program ended itself (at quit) is never brought back. Pure logic, no GTK.
#include <chrono>
#include <optional>

namespace kova::shell::gtk {

enum class PageEnd { crashed, memory_limit, ended_by_program };

class PageRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kLoopWindow{10};

  // True when the page is to be loaded again; remembers the reload.
  bool reload_after(PageEnd end, Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_reload_;
};

}  // namespace kova::shell::gtk
