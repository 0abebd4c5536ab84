/*
 * Counts the units of work that ended in an internal or unavailable error, by reason, and hands
 * the count to a scrape; an error of another code, such as a conflict, leaves the counter alone.
 */
#include "store/server/database/Database.h"

namespace store::server {

void Database::countFailure(const base::Error& error)
{
    if (error.code != base::ErrorCode::internal && error.code != base::ErrorCode::unavailable)
        return;
    m_failures.Add({{"reason", error.reason}}).Increment();
}

void Database::collectFailures(MetricFamilies& families) const
{
    appendFamilies(families, m_failures.Collect());
}

prometheus::Family<prometheus::Histogram> Database::waitFamily()
{
    return prometheus::Family<prometheus::Histogram>("zelvio_database_wait_seconds",
        "Time a write waited until its group was committed (SQLite), or a unit for a connection (PostgreSQL).", {});
}

}
