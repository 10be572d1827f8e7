#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "codec/value.h"

namespace kova::codec {

class DecodeError : public std::runtime_error {
 public:
  enum class Kind { truncated, trailing, extension, key, utf8, too_deep };
  DecodeError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Reads exactly one value; fails on truncated data, trailing bytes, unknown
// extension types, map keys that are lists or maps or appear twice in one map,
// and text that is not well-formed UTF-8.
Value decode(std::string_view bytes);

}  // namespace kova::codec
