#pragma once

// PostgresAttemptCounter: an AttemptCounter whose counts are rows of `attempt` in the
// PostgreSQL database (counter name, key, time in milliseconds), so that every instance
// of the service counts against one limit: ten failed log-ins spread over three
// instances lock the account as ten on one would.
//
// A key's rows older than the window are deleted as it counts again, and every 1,000th
// count deletes every expired row of its counter, so the table stays small. A failing
// database lets the attempt through (and logs): the attempt itself needs the database,
// and fails there.

#include "store/server/accounts/AttemptCounter.h"
#include "store/server/postgresql/PostgresPool.h"

#include <atomic>

namespace store::server {

class PostgresAttemptCounter : public AttemptCounter {
public:
    PostgresAttemptCounter(PostgresPool& pool, std::string name, AttemptLimit limit);

    std::chrono::milliseconds waitFor(const std::string& key) override;
    void count(const std::string& key) override;

private:
    PostgresPool& m_pool;
    std::string m_name;
    AttemptLimit m_limit;
    std::atomic<std::uint64_t> m_counted{0};
};

}
