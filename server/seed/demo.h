#pragma once

#include <optional>
#include <string>

#include "routes/context.h"

namespace kova::seed {

// Fills an empty database with a small living community: six people who are
// friends and follow each other, direct chats (one with a long history), a
// chat of three, two groups whose channels hold some history, the platform's
// own games and a few notifications. Returns false (and changes nothing)
// when the database already holds users. With a password, every demo user can
// also sign in with it; without one they sign in with codes from the outbox.
bool load_demo_data(routes::Context& ctx, const std::optional<std::string>& password);

}  // namespace kova::seed
