/*
 * Answers whether a window may use an operation by scanning the grants: one grant must both cover
 * the window's label and hold the permission. Grants only add up, so a narrower one never takes
 * away what a wider one gives.
 */
#include "shell/permissions.h"

namespace kova::shell {

void Permissions::grant(std::string_view label, std::set<std::string, std::less<>> permissions) {
  sets_[std::string(label)].merge(permissions);
}

bool Permissions::covers(std::string_view granted_label, std::string_view label) {
  if (!granted_label.ends_with('*')) return granted_label == label;
  const std::string_view prefix = granted_label.substr(0, granted_label.size() - 1);
  return label.size() > prefix.size() && label.starts_with(prefix);
}

bool Permissions::contains(const Set& set, std::string_view permission) {
  if (set.contains(permission)) return true;
  const auto colon = permission.find(':');
  // Falls back to the whole-plug-in entry: "fs:exists" also matches "fs:*". Without a colon only
  // the exact entry counts.
  return colon != std::string_view::npos && set.contains(std::string(permission.substr(0, colon)) + ":*");
}

bool Permissions::allows(std::string_view label, std::string_view permission) const {
  for (const auto& [granted_label, set] : sets_) {
    if (covers(granted_label, label) && contains(set, permission)) return true;
  }
  return false;
}

}  // namespace kova::shell
