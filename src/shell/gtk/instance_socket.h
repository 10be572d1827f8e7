#pragma once
// The meeting place of a program's instances: a per-user Unix socket,
// $XDG_RUNTIME_DIR/<identifier>.sock, else instance.sock in a private folder
// <tmp>/<identifier>-<uid>. Only the same user's messages are taken.
#include <functional>
#include <string>

#include "shell/plugins/single_instance.h"
#include "shell/result.h"

namespace kova::shell::gtk {

// True when a running instance took the message.
Result<bool> hand_over_launch(const std::string& identifier, const LaunchMessage& launch);
// Listens for as long as the process runs; on_launch gets each message on a worker of the socket service.
Status listen_for_launches(const std::string& identifier, std::function<void(LaunchMessage)> on_launch);

}  // namespace kova::shell::gtk
