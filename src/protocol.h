#pragma once
// Links of the program's own scheme and second launches: both bring the main
// window forward; a link also reaches the pages as the "deep-link" event.
#include <string>
#include <vector>

#include "shell/shell.h"

namespace kova {

inline constexpr const char* kProtocolTarget = "kova_desktop_lib::protocol";

// Element 1 of the second launch's arguments, whatever it is, is the link. It
// is only logged and passed on as a JSON string, never opened or run here.
void on_second_launch(shell::Shell& shell, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace kova
