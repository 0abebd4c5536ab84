#pragma once

// Migration: one step of an engine's schema, applied once and recorded by its id in the
// table schema_migration. Steps run in list order; each runs in its own transaction, so
// a failing step leaves the schema as it was before it. Each engine has its own list
// (SqliteSchema.h, PostgresSchema.h), as its SQL is its own.
//
// A step that has shipped is never edited: a later change is a new step.
//
//   MigrationList migrations;
//   migrations.add({"records-1", "CREATE TABLE record (...); CREATE INDEX ...;"});
//   migrations.add({"accounts-1", "CREATE TABLE account (...);"});
//   migrations.add({"records-2", "", [](SqlSession& sql) { return moveRows(sql); }});
//   applySchemaSteps(database, migrations);

#include "store/server/database/Database.h"
#include "store/server/database/SqlSession.h"

#include <functional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace store::server {

struct Migration {
    std::string id;  // unique, stable ("records-1")
    std::string sql; // one or more statements, no values from outside
    // A step that moves data: runs after `sql`, in the same transaction.
    std::function<base::Result<void>(SqlSession&)> code = {};
};

class MigrationList {
public:
    void add(Migration migration) { m_steps.push_back(std::move(migration)); }
    const std::vector<Migration>& steps() const { return m_steps; }

private:
    std::vector<Migration> m_steps;
};

// Applies the steps of `migrations` that `database` has not recorded yet, in order, each
// in a transaction of its own; the first that fails stops them, its error naming it.
base::Result<void> applySchemaSteps(Database& database, const MigrationList& migrations);

}
