#pragma once

// nowMilliseconds: the wall clock as the store's tables keep it, in milliseconds since
// 1970-01-01 UTC (the "created_at", "updated_at" and "expires_at" columns).

#include <chrono>
#include <cstdint>

namespace store::server {

inline std::int64_t nowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}
