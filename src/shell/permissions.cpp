#include "shell/permissions.h"

namespace kova::shell {

void Permissions::grant(std::string_view label, std::set<std::string, std::less<>> permissions) {
  sets_[std::string(label)].merge(permissions);
}

bool Permissions::allows(std::string_view label, std::string_view permission) const {
  const auto set = sets_.find(label);
  if (set == sets_.end()) return false;
  if (set->second.contains(permission)) return true;
  const auto colon = permission.find(':');
  return colon != std::string_view::npos && set->second.contains(std::string(permission.substr(0, colon)) + ":*");
}

}  // namespace kova::shell
