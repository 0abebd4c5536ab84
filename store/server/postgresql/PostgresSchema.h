#pragma once

// The PostgreSQL engine's schema steps, in the order they shipped (Migration.h): the
// extensions (pg_trgm, btree_gin), the same tables and indexes as SQLite's (types and
// search as PostgresRecordDialect.h spells them), files as bytea rows, accounts with a
// unique index on the lower-case address, the attempt counts, and autovacuum sooner than
// PostgreSQL's default on the record tables (docs/deploy.md). PostgresStorage::migrate()
// applies them under an advisory lock, so that instances starting together apply each once.

#include "store/server/database/Migration.h"

namespace store::server {

MigrationList postgresSchemaSteps();

}
