#pragma once
// The application's paths that the service writes into its records (the link
// of a notification), built here and nowhere else. They are the forms the
// interface reads: "/messages/<chat id>", "/profile#<user id>", "/groups".
#include <cstdint>
#include <string>

namespace kova::routes {

std::string chat_path(int64_t chat);
std::string profile_path(int64_t user);
std::string groups_path();
// The ORBIX menu of the games hub, and one match on it.
std::string orbix_path();
std::string orbix_match_path(int64_t match);
// A post by its code: the id in Base58.
std::string post_path(int64_t post);

}  // namespace kova::routes
