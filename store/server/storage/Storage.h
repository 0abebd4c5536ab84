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
//   auto storage = openStorage("postgresql:///zelvio?host=/run/postgresql", dataFolder);   // StorageEngines.h
//   if (!storage) return storage.error();
//   if (auto done = (*storage)->migrate(); !done) return done.error();
//   if (auto done = (*storage)->prepareToServe(); !done) return done.error();
//   auto created = (*storage)->records().create("Event", fields, rights);
//
// Each engine has its own schema steps, applied once each by migrate(), which several
// instances may call at once. Nothing outside an engine sees its handles or its error
// codes: every failure is a base::Error of the codes in base/Error.h ("database_error"
// for the database's own failures).

#include "store/server/accounts/AccountStorage.h"
#include "store/server/database/Database.h"
#include "store/server/database/StatementLimits.h"
#include "store/server/files/FileStorage.h"
#include "store/server/records/RecordTable.h"

#include <memory>
#include <string>

#include "base/Result.h"

namespace store::server {

class Storage : public AccountStorage {
public:
    virtual ~Storage() = default;

    // Applies the engine's schema steps not applied yet.
    virtual base::Result<void> migrate() = 0;
    // Once migrated, before requests are served: fresh planner statistics, and what an
    // interrupted upload left behind removed.
    virtual base::Result<void> prepareToServe() = 0;

    // And, as AccountStorage: records(), accounts(), attemptCounter().
    virtual FileStorage& files() = 0;
    // The database everything is kept in, for what works on the whole store (moving it).
    virtual Database& database() = 0;

    // "SQLite database /srv/zelvio/store.sqlite", for the log (no password).
    virtual std::string description() const = 0;
};

}
