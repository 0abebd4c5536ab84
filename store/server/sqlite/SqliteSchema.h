#pragma once

// The SQLite engine's schema steps, in the order they shipped (Migration.h): the record
// tables and the move of the one-row-per-field version's records into their class tables
// (records-1, records-2), files, accounts, sessions and reset links, and their times in
// milliseconds (sessions-2, files-2). Each runs once, in
// its own transaction; a step that has shipped is never edited.
//
//   MigrationList migrations;
//   addSqliteSchemaSteps(migrations);
//   database.migrate(migrations);

#include "store/server/database/Migration.h"

namespace store::server {

void addSqliteSchemaSteps(MigrationList& migrations);

}
