#pragma once

// SqliteRecordDialect: the record table's SQL on SQLite (RecordDialect.h): SQLite's own
// types (an INTEGER PRIMARY KEY is the row id), its catalogue (pragma_table_info), no
// schema lock (one connection writes), CROSS JOIN to keep the planner to the class table
// first, and the substring search as an FTS5 table per searched field,
// "search_CLASS_KEY" (the trigram tokenizer, letter case kept, rowid = the record row's
// id), written just before each commit (SqliteConnection::beforeCommit) and asked only
// when no equality of the query narrows the rows first; instr() confirms every match.

#include "store/server/records/RecordDialect.h"

namespace store::server {

// The column types of the SQLite storage's tables.
inline constexpr SqlTypes sqliteTypes{"INTEGER", "INTEGER", "REAL", "TEXT", "INTEGER PRIMARY KEY", " WITHOUT ROWID"};

class SqliteRecordDialect : public RecordDialect {
public:
    SqliteRecordDialect()
        : RecordDialect({.types = sqliteTypes,
              .tableColumns = "SELECT name FROM pragma_table_info(?)",
              .tableIndexes = "SELECT name FROM pragma_index_list(?)",
              .classTables = "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'class\\_%' ESCAPE '\\'"
                             " AND name <> 'class_search'",
              .indexExists = "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?",
              .textsOfJsonArray = "SELECT value FROM json_each(?)",
              .classThenRecord = " CROSS JOIN"})
    {
    }

    base::Result<void> createSearch(SqlSession& sql, const std::string& className, const std::string& key) const override;
    base::Result<void> searchTextAdded(SqlSession& sql, const std::string& className, const std::string& key,
        std::int64_t recordId, const std::string& text) const override;
    base::Result<void> searchTextRemoved(SqlSession& sql, const std::string& className, const std::string& key,
        std::int64_t recordId) const override;
    void appendContains(SqlText& sql, const ContainsTest& test) const override;
};

inline const SqliteRecordDialect sqliteRecordDialect;

}
