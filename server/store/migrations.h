#pragma once

#include "store/database.h"

namespace kova::store {

// Brings the schema up to date, one numbered step at a time, each in its own
// transaction; the step reached is kept in the database's user_version.
void migrate(Database& db);

}  // namespace kova::store
