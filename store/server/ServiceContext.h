#pragma once

// ServiceContext: what a part of the service gets when it is installed into the running
// service (see StoreService): the database, the schema steps still to be applied, the
// route table, the settings, the record store, and the slot for the SessionResolver.
//
// An installer adds its migrations and routes and, for the account side, sets
// `sessions`. Migrations run after every part is installed and before the first request.
//
//   void installAccounts(ServiceContext& context)
//   {
//       Accounts::addMigrations(context.migrations);
//       auto& accounts = context.keep(std::make_unique<Accounts>(context.database, ...));
//       accounts.addTo(context.routes);
//       context.sessions = &accounts.sessions();
//   }

#include "store/server/Database.h"
#include "store/server/Migration.h"
#include "store/server/RecordStore.h"
#include "store/server/RouteTable.h"
#include "store/server/ServiceSettings.h"
#include "store/server/SessionResolver.h"

#include <memory>
#include <vector>

namespace store::server {

struct ServiceContext {
    Database& database;
    MigrationList& migrations;
    RouteTable& routes;
    const ServiceSettings& settings;
    RecordStore& records;
    SessionResolver* sessions = nullptr;

    // Keeps `part` alive as long as the service runs (destroyed in reverse order, after
    // the HTTP server has stopped) and returns it.
    template<typename Part>
    Part& keep(std::unique_ptr<Part> part)
    {
        Part& kept = *part;
        m_parts.push_back(std::shared_ptr<void>(std::move(part)));
        return kept;
    }

    std::vector<std::shared_ptr<void>> m_parts;
};

}
