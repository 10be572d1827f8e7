/*
 * Grants a reload by comparing with the last granted one; a refusal leaves that time as it was.
 */
#include "shell/gtk/page_recovery.h"

namespace kova::shell::gtk {

bool PageRecovery::reload_after(PageEnd end, Clock::time_point now) {
  if (end == PageEnd::ended_by_program) return false;
  if (last_reload_ && now - *last_reload_ < kLoopWindow) return false;
  last_reload_ = now;
  return true;
}

}  // namespace kova::shell::gtk
