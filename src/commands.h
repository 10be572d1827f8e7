#pragma once
// The eight host commands pages may call; no permission set governs them.
#include <string>
#include <utility>
#include <vector>

#include "shell/builder.h"

namespace kova {

class SessionFile;
class Tray;
class ToastOverlay;

struct HostServices {
  SessionFile& session;
  Tray& tray;
  ToastOverlay& overlay;
};

// Each command decodes all its arguments before it does anything.
std::vector<std::pair<std::string, shell::HostCommand>> host_commands(HostServices& services);

}  // namespace kova
