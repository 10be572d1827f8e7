#pragma once
#include <string>
#include <vector>

#include "shell/result.h"

namespace kova {

// The run operation: registers the plug-ins in their fixed order, the host
// commands, the window-event handler and the setup hook, then builds the
// application from the manifest and runs the event loop. Returns the exit code,
// or the failure that ended start-up.
Result<int> run(std::vector<std::string> args);

}  // namespace kova
