// RateLimiter: a key is refused once it has had `limit` events within the window, stays
// refused while they are in it, and is let through again as they leave it.

#include "store/server/accounts/RateLimiter.h"

#include <gtest/gtest.h>

using store::server::RateLimiter;
using namespace std::chrono_literals;

namespace {

TEST(RateLimiterTest, TheLimitRefusesUntilTheOldestEventLeavesTheWindow)
{
    RateLimiter limiter({.limit = 3, .window = 60s});
    auto start = RateLimiter::Clock::time_point{} + 1000s;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(limiter.allows("ana", start + i * 10s)) << i;
        limiter.record("ana", start + i * 10s);
    }
    EXPECT_FALSE(limiter.allows("ana", start + 20s));
    EXPECT_EQ(limiter.retryAfter("ana", start + 20s), 40s);
    EXPECT_FALSE(limiter.allows("ana", start + 59s));
    // The first event has left the window: one more attempt is allowed.
    EXPECT_TRUE(limiter.allows("ana", start + 60s));
    limiter.record("ana", start + 60s);
    EXPECT_FALSE(limiter.allows("ana", start + 61s));
    EXPECT_TRUE(limiter.allows("ana", start + 141s));
}

TEST(RateLimiterTest, KeysAreCountedApart)
{
    RateLimiter limiter({.limit = 1, .window = 60s});
    auto now = RateLimiter::Clock::time_point{} + 1000s;
    limiter.record("user:ana", now);
    EXPECT_FALSE(limiter.allows("user:ana", now));
    EXPECT_TRUE(limiter.allows("user:bea", now));
    EXPECT_TRUE(limiter.allows("address:127.0.0.1", now));
}

TEST(RateLimiterTest, PastItsKeyBoundTheLeastRecentlySeenKeyIsForgotten)
{
    RateLimiter limiter({.limit = 1, .window = 60s, .maxKeys = 2});
    auto now = RateLimiter::Clock::time_point{} + 1000s;
    limiter.record("a", now);
    limiter.record("b", now);
    limiter.record("a", now); // a is now the most recent
    limiter.record("c", now); // b goes
    EXPECT_FALSE(limiter.allows("a", now));
    EXPECT_TRUE(limiter.allows("b", now));
    EXPECT_FALSE(limiter.allows("c", now));
}

}
