#pragma once
// The session file ".kova-session.json": "session_id" holds the session
// identifier sealed with the user's data protection, as standard base64.
#include <optional>
#include <string>

#include "shell/data_protection.h"
#include "shell/plugins/store_registry.h"

namespace kova {

inline constexpr const char* kSessionFile = ".kova-session.json";

class SessionFile {
 public:
  SessionFile(shell::StoreRegistry& stores, shell::DataProtection& protection)
      : stores_(stores), protection_(protection) {}

  // The stored identifier, or nullopt. A value that does not unseal (a file
  // written without protection) is returned as it stands.
  Result<std::optional<std::string>> get();
  Status set(const std::string& session_id);
  Status clear();

 private:
  shell::StoreRegistry& stores_;
  shell::DataProtection& protection_;
};

}  // namespace kova
