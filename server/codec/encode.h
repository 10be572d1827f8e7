#pragma once

#include <string>

#include "codec/value.h"

namespace kova::codec {

// Writes one value in the wire profile. Throws std::length_error for a record
// with more than 65,535 fields.
std::string encode(const Value& value);

}  // namespace kova::codec
