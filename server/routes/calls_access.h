#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routes/context.h"
#include "routes/fields.h"
#include "store/calls.h"

// Who takes part in the calls of a chat or a group: the people who read the chat (for a channel, its
// group's members) or the group's members. Everyone else is refused before anything happens.
namespace kova::routes {

// The conferencing room of a chat or a group and its title for display.
struct CallRoom {
  std::string name;
  std::string title;
};

// `callType` ("chat" or "group") of a request; 400 otherwise.
std::string read_call_type(const Fields& fields);
// The room when the user may take part; 404 when the chat or group does not exist, 403 when they may not.
CallRoom call_room(Context& ctx, const std::string& call_type, int64_t reference, int64_t user);
// Everyone whose call-event streams hear about the call: today's readers of its chat or members of its group.
std::vector<int64_t> call_audience(Context& ctx, const store::CallRow& call);

}  // namespace kova::routes
