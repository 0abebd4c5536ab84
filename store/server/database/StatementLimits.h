#pragma once

// How long one database statement may run. The service runs with its limits, so that a
// database that hangs costs a request a clear error rather than a worker for ever
// (PostgreSQL: PostgresTimeLimits.h); a one-off command that moves a whole store runs
// without them, as one of its statements may rightly take minutes.

namespace store::server {

enum class StatementLimits { service, none };

}
