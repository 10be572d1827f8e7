#pragma once
// The host commands pages may call; no permission set governs them. Besides
// the eight of the interface, open_chat lets a click on an overlay toast bring
// the main window forward on an application path the page built (its chat).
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
