#include "outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace kova {

Outbox::Outbox(std::filesystem::path file) : file_(std::move(file)) {}

// One write of one whole line, so a reader never sees half a message.
void Outbox::deliver(std::string_view recipient, std::string_view subject, std::string_view code) {
  const nlohmann::json message = {{"recipient", recipient}, {"subject", subject}, {"code", code}};
  const std::string line = message.dump() + "\n";
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open the outbox");
  const auto written = ::write(fd, line.data(), line.size());
  ::close(fd);
  if (written != static_cast<ssize_t>(line.size())) throw std::runtime_error("cannot write to the outbox");
}

}  // namespace kova
