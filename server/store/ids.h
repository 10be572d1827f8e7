#pragma once

#include <cstdint>

#include "store/database.h"

namespace kova::store {

// Issues 64-bit identifiers that grow with time: milliseconds since 2020 in the
// upper bits, a counter in the lower 20. They exceed 2^53 from the first day,
// so every client handles them as true 64-bit integers.
class IdGenerator {
 public:
  // Continues above every identifier already stored in db.
  explicit IdGenerator(Database& db);
  int64_t next(int64_t now_ms);

 private:
  int64_t last_ = 0;
};

}  // namespace kova::store
