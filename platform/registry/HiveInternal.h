#pragma once
// Shared by the parts of Hive.
#include "platform/registry/Sqlite.h"

#include <cstdint>

namespace hive_detail {

std::int64_t QueryInt(SqliteDb& db, const char* sql);

// Lets the first connection to a hive clear its index in place, keeping its room.
void KeepIndexRoomOnce();

}  // namespace hive_detail
