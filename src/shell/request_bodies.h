#pragma once
// Request bodies of the HTTP bridge travel outside the page's messages: the page names a random
// id when it prepares a request (which opens that id for one body of the declared size), posts the
// bytes to the id's address under the shell's own scheme, and the request takes them when it is
// sent. Every id carries one body once; everything here runs on the main thread.
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace kova::shell {

class RequestBodies {
 public:
  static constexpr std::size_t kMaxBodySize = 64 * 1024 * 1024;
  // A page that opens ids and never posts to them cannot make the host hold more: the oldest goes.
  static constexpr std::size_t kMaxOpen = 8;

  // `id`: 64 hex digits (256 random bits the page drew).
  Status open(const std::string& id, std::size_t size);
  // The declared size of an id still waiting for its body.
  std::optional<std::size_t> awaited_size(std::string_view id) const;
  Status deliver(std::string_view id, std::string bytes);
  Result<std::string> take(std::string_view id);
  void forget(std::string_view id);

 private:
  struct Slot {
    std::size_t size;
    std::optional<std::string> bytes;
  };
  std::map<std::string, Slot, std::less<>> slots_;
  std::deque<std::string> order_;  // ids in the order they were opened
};

// The body address of an id, as the page posts to it: <scheme>://localhost/.request-body/<id>.
inline constexpr std::string_view kRequestBodyPath = "/.request-body/";

// The process's one store, shared by the HTTP plug-in and the scheme that receives the bodies.
RequestBodies& request_bodies();

}  // namespace kova::shell
