#pragma once

// How long the PostgreSQL storage waits for its database. Without limits, a database that
// hangs (a stopped server, a lock another session holds for hours, a cut-off network)
// would hold a request, and the worker and pooled connection serving it, for ever; with
// them the caller gets 503 with reason "database_timeout" (or "database_unavailable" for
// a connection that cannot be made) and a Retry-After, and nothing acknowledged is lost:
// a statement cut short is rolled back, and a write given up on is never acknowledged
// (though a hung server that had begun its COMMIT may still finish it when it goes on).
//
//   limit        default   setting                 kept instead when
//   connect      5 s       libpq connect_timeout   the URL has connect_timeout=, or PGCONNECT_TIMEOUT is set
//   statement    10 s      statement_timeout       the URL (options=-c statement_timeout=...), the role,
//   lock wait    5 s       lock_timeout            the database or postgresql.conf set one
//   answer       statement limit + 2 s             (none when the statement limit is 0)
//
// The statement and lock limits are the server's own; a server that stopped altogether
// enforces neither, so the service also gives up on a connection that has heard nothing
// for the answer limit, and drops it (its transaction rolls back on the server).
//
//   auto timeout = defaultConnectTimeout();        // "5", or "" to leave it to libpq
//   auto statements = limitStatements(settings, StatementLimits::service);
//
// The defaults stay below the app client's own 30 s, so that a person reads the store's
// sentence rather than a client time-out.

#include "store/server/database/StatementLimits.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace store::server {

struct PostgresTimeLimits {
    static constexpr std::chrono::seconds connect{5};
    static constexpr std::chrono::milliseconds statement{10'000};
    static constexpr std::chrono::milliseconds lockWait{5'000};
    static constexpr std::chrono::milliseconds answerMargin{2'000};
};

// The connect_timeout to connect with before the URL's own keywords (which win): ours, or
// "" (libpq then reads PGCONNECT_TIMEOUT) when the environment names one.
std::string defaultConnectTimeout();

// A session's setting as pg_settings shows it: its value (milliseconds for the time-outs)
// and where it came from ("default" when nobody set it).
struct SessionSetting {
    std::string name;
    std::string setting;
    std::string source;
};

// The SQL that reads the settings limitStatements() and answerLimit() look at.
extern const char* const sessionLimitsQuery;

// The SET statements that give a session with `settings` the limits of `limits`; "" when it
// has them already.
std::string limitStatements(const std::vector<SessionSetting>& settings, StatementLimits limits);

// How long to wait for a word from the server once those statements have run; nullopt:
// for ever (no statement limit).
std::optional<std::chrono::milliseconds> answerLimit(const std::vector<SessionSetting>& settings, StatementLimits limits);

}
