#pragma once

// Storage: everything the service keeps, behind one seam: records and their queries,
// accounts with their sessions and reset links, files, and the counters of the log-in,
// sign-up and reset limits. Two engines implement it:
//
//   "sqlite:PATH"        SqliteStorage: one database file (WAL) and a files folder beside
//                        the data folder, for one machine; the limits count in memory.
//   "postgresql://..."   PostgresStorage: one PostgreSQL database holds everything, files
//   "postgres://..."     and limits included, so that several stateless instances of the
//                        service can serve one store behind a load balancer.
//
//   auto storage = Storage::open("postgresql:///zelvio?host=/run/postgresql", dataFolder);
//   if (!storage) return storage.error();
//   if (auto done = (*storage)->migrate(); !done) return done.error();
//   if (auto done = (*storage)->prepareToServe(); !done) return done.error();
//   auto created = (*storage)->records().create("Event", fields, rights);
//
// Each engine has its own schema steps, applied once each by migrate(), which several
// instances may call at once. Nothing outside an engine sees its handles or its error
// codes: every failure is a base::Error of the codes in base/Error.h ("database_error"
// for the database's own failures).

#include "store/server/AccountStore.h"
#include "store/server/AttemptCounter.h"
#include "store/server/FileStorage.h"
#include "store/server/RecordStorage.h"
#include "store/server/StatementLimits.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace store::server {

class Storage {
public:
    // The storage `location` names ("sqlite:PATH", "postgresql://..."); the SQLite
    // engine keeps its files in `dataFolder` / "files". Errors: "invalid_storage" for a
    // location of no engine, "database_error" when the database cannot be opened,
    // "database_unavailable" when its server cannot be reached. `limits`: how long one
    // statement may take (StatementLimits.h; SQLite has no limits).
    static base::Result<std::unique_ptr<Storage>> open(std::string_view location, const std::filesystem::path& dataFolder,
        StatementLimits limits = StatementLimits::service);
    // Whether `location` names an engine (the check open() makes first).
    static base::Result<void> checkLocation(std::string_view location);

    virtual ~Storage() = default;

    // Applies the engine's schema steps not applied yet.
    virtual base::Result<void> migrate() = 0;
    // Once migrated, before requests are served: fresh planner statistics, and what an
    // interrupted upload left behind removed.
    virtual base::Result<void> prepareToServe() = 0;

    virtual RecordStorage& records() = 0;
    virtual AccountStore& accounts() = 0;
    virtual FileStorage& files() = 0;
    // A counter of attempts named `name` ("login-account"); counters of one name share
    // their counts wherever the engine keeps them.
    virtual std::unique_ptr<AttemptCounter> attemptCounter(const std::string& name, const AttemptLimit& limit) = 0;

    // "SQLite database /srv/zelvio/store.sqlite", for the log (no password).
    virtual std::string description() const = 0;
};

}
