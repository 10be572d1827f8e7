#include "routes/app_paths.h"

namespace kova::routes {

std::string chat_path(int64_t chat) { return "/messages/" + std::to_string(chat); }

std::string profile_path(int64_t user) { return "/profile#" + std::to_string(user); }

std::string groups_path() { return "/groups"; }

}  // namespace kova::routes
