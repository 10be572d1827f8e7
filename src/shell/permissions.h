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
  // every operation of a plug-in.
  void grant(std::string_view label, std::set<std::string, std::less<>> permissions);
  bool allows(std::string_view label, std::string_view permission) const;

 private:
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> sets_;
};

}  // namespace kova::shell
