/*
 * Reads the clock file afresh on each call, so a rewritten time counts at the next one; without a
 * leading positive number, the wall clock answers.
 */
#include "store/server/domain/NoticeClock.h"

#include "store/server/database/WallClock.h"

#include <fstream>

namespace store::server::domain {

std::int64_t NoticeClock::now() const
{
    if (m_file.empty())
        return nowMilliseconds();
    std::ifstream in(m_file);
    std::int64_t milliseconds = 0;
    if (in >> milliseconds && milliseconds > 0)
        return milliseconds;
    return nowMilliseconds();
}

}
