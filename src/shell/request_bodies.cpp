/*
 * Keeps request bodies between their arrival and their use. An id is opened with a declared size,
 * deliver fills its slot once, and take moves the bytes out and frees the id. The map holds the
 * slots and the deque their age; open and forget change both together, so each id is in both or in
 * neither.
 */
#include "shell/request_bodies.h"

#include <algorithm>

namespace kova::shell {
namespace {

bool well_formed(std::string_view id) {
  return id.size() == 64 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

Status RequestBodies::open(const std::string& id, std::size_t size) {
  if (!well_formed(id)) return fail("a request body id is 64 lowercase hex digits");
  if (size > kMaxBodySize) return fail("the request body is over " + std::to_string(kMaxBodySize >> 20) + " MiB");
  if (slots_.contains(id)) return fail("the request body id is already in use");
  // A ninth id pushes out the oldest, even if its body has arrived. The copy keeps the id valid
  // while forget erases the deque entry it came from.
  if (order_.size() == kMaxOpen) forget(std::string(order_.front()));
  slots_.emplace(id, Slot{size, std::nullopt});
  order_.push_back(id);
  return {};
}

std::optional<std::size_t> RequestBodies::awaited_size(std::string_view id) const {
  const auto slot = slots_.find(id);
  // An id whose body is already here no longer awaits one, so it gets the same answer as an
  // unknown id.
  if (slot == slots_.end() || slot->second.bytes) return std::nullopt;
  return slot->second.size;
}

Status RequestBodies::deliver(std::string_view id, std::string bytes) {
  const auto slot = slots_.find(id);
  if (slot == slots_.end()) return fail("no request awaits this body");
  if (slot->second.bytes) return fail("this request body has already arrived");
  // The declared size is an upper limit; a shorter body is accepted.
  if (bytes.size() > slot->second.size) return fail("the request body is larger than declared");
  slot->second.bytes = std::move(bytes);
  return {};
}

Result<std::string> RequestBodies::take(std::string_view id) {
  const auto slot = slots_.find(id);
  if (slot == slots_.end()) return fail("no request body was opened under this id");
  // The slot stays, so the body can still arrive and be taken later.
  if (!slot->second.bytes) return fail("the request body has not arrived");
  std::string bytes = std::move(*slot->second.bytes);
  forget(id);
  return bytes;
}

void RequestBodies::forget(std::string_view id) {
  const auto slot = slots_.find(id);
  if (slot == slots_.end()) return;
  slots_.erase(slot);
  // The search needs no check for a miss, because an id found in the map is also in the deque.
  order_.erase(std::find(order_.begin(), order_.end(), id));
}

RequestBodies& request_bodies() {
  static RequestBodies store;
  return store;
}

}  // namespace kova::shell
