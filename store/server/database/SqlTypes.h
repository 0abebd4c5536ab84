#pragma once

// SqlTypes: how an engine spells the column types of the store's tables, so that each
// table is written once, by the part that owns it (RecordTable, AccountStore,
// FileStorage, DatabaseAttemptCounter), and each engine's schema steps spell it in their
// own words (SqliteSchema.h, PostgresSchema.h).
//
//   "CREATE TABLE attempt (counter " + std::string(types.key) + " NOT NULL, ...)"

namespace store::server {

struct SqlTypes {
    const char* integer; // 64 bits: "INTEGER" / "BIGINT"
    const char* flag;    // 0 or 1: "INTEGER" / "SMALLINT"
    const char* real;    // a double: "REAL" / "DOUBLE PRECISION"
    const char* key;     // a text compared byte by byte: "TEXT" / "TEXT COLLATE \"C\""
    const char* rowId;   // the row's own number, given by the database, as the primary key
    const char* keyed;   // what ends a table that is looked up by its primary key only
};

}
