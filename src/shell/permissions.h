#pragma once
// Which shell and plug-in operations each window's pages may use, by window label.
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kova::shell {

class Permissions {
 public:
  // Grants "<plugin>:<op>" permissions to a window label; "<plugin>:*" grants
  // every operation of a plug-in. A label ending in "*" grants them to every
  // label that begins with the text before it and has more after it
  // ("chat-*" covers "chat-42", not "chat-").
  void grant(std::string_view label, std::set<std::string, std::less<>> permissions);
  bool allows(std::string_view label, std::string_view permission) const;

 private:
  using Set = std::set<std::string, std::less<>>;
  static bool covers(std::string_view granted_label, std::string_view label);
  static bool contains(const Set& set, std::string_view permission);

  std::map<std::string, Set, std::less<>> sets_;
};

}  // namespace kova::shell
