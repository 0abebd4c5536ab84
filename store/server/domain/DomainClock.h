#pragma once

// DomainClock: the time the domain rules keep, the wall clock moved by a setting
// (`--clock-shift`, 0 by default), so that what happens after a month (a cancelled event
// leaving the calendar feed) can be tried without waiting a month.
//
//   DomainClock clock{std::chrono::days(31)};
//   clock.nowMilliseconds();   // a month and a day from now

#include "store/server/database/WallClock.h"

#include <chrono>
#include <cstdint>

namespace store::server::domain {

struct DomainClock {
    std::chrono::seconds shift{0};

    std::int64_t nowMilliseconds() const
    {
        return store::server::nowMilliseconds() + std::chrono::duration_cast<std::chrono::milliseconds>(shift).count();
    }
};

}
