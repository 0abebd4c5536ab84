#pragma once

// AttemptCounter: counts attempts per key (an account, a client address) in a sliding
// window and says how long a key that has had its share must wait. The log-in, sign-up
// and reset limits are AttemptCounters.
//
//   auto failures = storage.attemptCounter("login-account", {.limit = 10, .window = 15min});
//   if (failures->waitFor("user:" + name) > 0ms) reply(429, ...);
//   if (wrongPassword) failures->count("user:" + name);
//
// RateLimiter counts in the process (one machine); DatabaseAttemptCounter counts in the
// database, so a limit holds across every instance of the service. Thread-safe.

#include <chrono>
#include <cstddef>
#include <string>

namespace store::server {

struct AttemptLimit {
    std::size_t limit = 10;
    std::chrono::milliseconds window = std::chrono::minutes(15);
};

class AttemptCounter {
public:
    virtual ~AttemptCounter() = default;

    // How long until `key` may make another attempt (zero: now).
    virtual std::chrono::milliseconds waitFor(const std::string& key) = 0;
    // Counts one attempt of `key`, now.
    virtual void count(const std::string& key) = 0;

    bool allows(const std::string& key) { return waitFor(key) == std::chrono::milliseconds::zero(); }
};

}
