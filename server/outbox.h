#pragma once

#include <filesystem>
#include <string_view>

namespace kova {

// The local mailbox: every e-mail the service would send is appended to a
// JSON-lines file (recipient, subject, code) instead of leaving the machine.
class Outbox {
 public:
  explicit Outbox(std::filesystem::path file);
  void deliver(std::string_view recipient, std::string_view subject, std::string_view code);
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace kova
