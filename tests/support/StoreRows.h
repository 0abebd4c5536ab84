#pragma once

// rowsOf: runs SQL on a store's database straight, as an operator would, and says how
// many rows it yielded: for tests of what the store keeps (no row of a deleted account
// left), on either engine. Call it while the service is stopped, or for reads only.
//
//   EXPECT_EQ(testsupport::rowsOf(store, "SELECT 1 FROM account WHERE object_id = '" + id + "'"), 0);
//
// Header-only: it needs the store's engine libraries, which only the store's own test
// executable links.

#include "store/server/postgresql/PostgresStorage.h"
#include "store/server/sqlite/SqliteHandles.h"

#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

inline int rowsOf(const StoreServer& store, const std::string& sql)
{
    int rows = 0;
    if (store.storage().empty()) {
        sqlite3* opened = nullptr;
        EXPECT_EQ(sqlite3_open((store.dataFolder() / "data" / "store.sqlite").c_str(), &opened), SQLITE_OK);
        store::server::SqliteConnectionHandle handle(opened);
        auto count = [](void* counted, int, char**, char**) { return ++*static_cast<int*>(counted), 0; };
        EXPECT_EQ(sqlite3_exec(handle.get(), sql.c_str(), count, &rows, nullptr), SQLITE_OK) << sql;
        return rows;
    }
    auto storage = store::server::PostgresStorage::open(store.storage());
    EXPECT_TRUE(storage);
    if (!storage)
        return -1;
    auto ran = (*storage)->pool().use([&](store::server::PostgresConnection& pg) { return pg.query(sql); });
    EXPECT_TRUE(ran) << ran.error().message;
    return ran ? ran->count() : 0;
}

}
