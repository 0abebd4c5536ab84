#pragma once

// RateLimiter: counts events per key (an account, a client address) in a sliding window
// and says when a key has had its share.
//
//   RateLimiter failedLogIns({.limit = 10, .window = 15min});
//   if (!failedLogIns.allows("user:" + name)) reply(429, ...);
//   ...
//   if (wrongPassword) failedLogIns.record("user:" + name);
//
// A key that reached `limit` events within the last `window` stays refused until the
// oldest of them leaves the window, whatever it does meanwhile: a correct password does
// not get through a locked account early. Thread-safe.
//
// The counts live in this process only, which suits the one machine of the SQLite
// storage; several instances on PostgreSQL count in the database instead
// (DatabaseAttemptCounter), so that a limit holds across them.
// Memory is bounded: at most `maxKeys` keys are tracked; past that the key seen least
// recently is forgotten first.

#include "store/server/accounts/AttemptCounter.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace store::server {

class RateLimiter : public AttemptCounter {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        std::size_t limit = 10;
        Clock::duration window = std::chrono::minutes(15);
        std::size_t maxKeys = 100000;
    };

    explicit RateLimiter(Settings settings);

    std::chrono::milliseconds waitFor(const std::string& key) override;
    void count(const std::string& key) override { record(key); }

    // Whether `key` may make another attempt now.
    bool allows(const std::string& key, Clock::time_point now = Clock::now());

    // Counts one event for `key` at `now`.
    void record(const std::string& key, Clock::time_point now = Clock::now());

    // How long until `key` is allowed again (zero when it is allowed now).
    Clock::duration retryAfter(const std::string& key, Clock::time_point now = Clock::now());

    const Settings& settings() const { return m_settings; }

private:
    struct Entry {
        std::deque<Clock::time_point> events;
        std::list<std::string>::iterator recency;
    };

    Entry& entryFor(const std::string& key);
    void prune(Entry& entry, Clock::time_point now) const;

    Settings m_settings;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    std::list<std::string> m_recency; // most recently used first
};

}
