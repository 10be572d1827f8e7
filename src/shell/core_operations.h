#pragma once
// The shell's own page operations: window control of the calling window and
// event subscription ("plugin:window|…", "plugin:event|…").
#include "shell/ipc.h"
#include "shell/shell.h"

namespace kova::shell {

void add_core_operations(IpcRouter& router, Shell& shell);

// "__CHANNEL__:<id>" as the page's Channel serialises itself; nullopt otherwise.
std::optional<std::uint64_t> channel_id(const nlohmann::json& value);

}  // namespace kova::shell
