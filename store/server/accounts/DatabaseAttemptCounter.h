#pragma once

// DatabaseAttemptCounter: an AttemptCounter whose counts are rows of `attempt` in the
// store's database (counter name, key, time in milliseconds), so that every instance of
// the service sharing that database counts against one limit: ten failed log-ins spread
// over three instances lock the account as ten on one would. The PostgreSQL storage's
// counters are these (one machine's SQLite counts in the process: RateLimiter).
//
// A key's rows older than the window are deleted as it counts again, and every 1,000th
// count deletes every expired row of its counter, so the table stays small. A failing
// database lets the attempt through (and logs): the attempt itself needs the database,
// and fails there.

#include "store/server/accounts/AttemptCounter.h"
#include "store/server/database/Database.h"
#include "store/server/database/SqlTypes.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace store::server {

class DatabaseAttemptCounter : public AttemptCounter {
public:
    DatabaseAttemptCounter(Database& database, std::string name, AttemptLimit limit);

    // The table of the counts (`attempt`), in an engine's types: for its schema steps.
    static std::string attemptTable(const SqlTypes& types);

    std::chrono::milliseconds waitFor(const std::string& key) override;
    void count(const std::string& key) override;

private:
    Database& m_database;
    std::string m_name;
    AttemptLimit m_limit;
    std::atomic<std::uint64_t> m_counted{0};
};

}
