/*
 * Joins fixed prefixes with the decimal id, except for posts, whose id becomes a Base58 code.
 */
#include "routes/app_paths.h"

namespace kova::routes {

std::string chat_path(int64_t chat) { return "/messages/" + std::to_string(chat); }

std::string profile_path(int64_t user) { return "/profile#" + std::to_string(user); }

std::string groups_path() { return "/groups"; }

std::string orbix_path() { return "/play#orbix"; }

std::string orbix_match_path(int64_t match) { return "/play#orbix-" + std::to_string(match); }

std::string post_path(int64_t post) {
  static constexpr char kAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
  auto value = static_cast<uint64_t>(post);
  std::string code;
  // Remainders come out last digit first, so each goes in front: 58 gives "21". The loop runs once
  // even for 0, giving "1".
  do {
    code.insert(code.begin(), kAlphabet[value % 58]);
    value /= 58;
  } while (value > 0);
  return "/t/" + code;
}

}  // namespace kova::routes
