/*
 * Brings a schema up to date: applySchemaSteps creates the table of applied steps, then gives each
 * step a write of its own, in which applyOnce looks it up, runs it and records it. A later run
 * passes over what is recorded and so resumes at the step that failed.
 */
#include "store/server/database/Migration.h"

#include <ctime>

namespace store::server {

namespace {

base::Error stepFailed(const Migration& step, const base::Error& error)
{
    // Code and reason stay as they were, so write() counts the failure under its own reason.
    return {error.code, error.reason, "migration " + step.id + ": " + error.message};
}

// Runs the step unless it is recorded as applied, and records it.
base::Result<void> applyOnce(SqlSession& sql, const Migration& step)
{
    auto applied = hasRow(sql, "SELECT 1 FROM schema_migration WHERE id = ?", {step.id});
    if (!applied)
        return applied.error();
    if (*applied)
        return {};
    if (!step.sql.empty())
        if (auto done = sql.execute(step.sql); !done)
            return stepFailed(step, done.error());
    if (step.code)
        if (auto done = step.code(sql); !done)
            return stepFailed(step, done.error());
    // In the step's own transaction, so that the step and its record are kept or undone together.
    return succeeded(sql.run("INSERT INTO schema_migration(id, applied_at) VALUES (?, ?)",
        {step.id, static_cast<std::int64_t>(std::time(nullptr))}));
}

}

base::Result<void> applySchemaSteps(Database& database, const MigrationList& migrations)
{
    auto recorded = database.write([](SqlSession& sql) {
        return sql.execute("CREATE TABLE IF NOT EXISTS schema_migration (id TEXT PRIMARY KEY, applied_at BIGINT NOT NULL)");
    });
    if (!recorded)
        return recorded;
    for (const auto& step : migrations.steps())
        if (auto done = database.write([&](SqlSession& sql) { return applyOnce(sql, step); }); !done)
            return done;
    return {};
}

}
