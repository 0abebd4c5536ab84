#pragma once

// PostgresRecordDialect: the record table's SQL on PostgreSQL (RecordDialect.h): text
// columns COLLATE "C", so that ordering and comparison are by bytes as in SQLite; doubles
// and bigints; index keys NULLS FIRST, so that an index scan yields a query's order with
// records without the field first; the catalogue read from pg_attribute; a
// transaction-scoped advisory lock per class table while its columns change, since
// several instances share the database; rows locked FOR UPDATE while a write changes
// them; parameters numbered $1, $2 ...; and identifiers of at most 63 bytes, as
// PostgreSQL holds them (a longer name would be cut: TableNaming shortens it).
//
// The substring search is a pg_trgm GIN index on each searched text column; a test is a
// LIKE with `%`, `_` and `\` escaped (literal, letter case significant), or for a text of
// fewer than three characters, which has no trigrams, strpos(). After the schema step
// search-2 the index also holds the text fields whose equality the declared indexes put
// before the searched one (btree_gin), so that the search form's category and place are
// narrowed in one index, and keeps no pending list (narrowSearchIndexes()).

#include "store/server/records/RecordDialect.h"

#include <vector>

namespace store::server {

// The column types of the PostgreSQL storage's tables.
inline constexpr SqlTypes postgresTypes{"BIGINT", "SMALLINT", "DOUBLE PRECISION", "TEXT COLLATE \"C\"",
    "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", ""};

class PostgresRecordDialect : public RecordDialect {
public:
    // What an index keeps of a text: a B-tree entry holds at most 2,704 bytes, and a
    // declared index holds two texts, of at most four bytes a character.
    static constexpr std::size_t indexedTextCharacters = 256;

    // A class table's columns as the catalogue has them as of the statement: a name looked
    // up through to_regclass() may come from the session's cache of an earlier look-up,
    // which another instance's new table does not reach before this session takes a lock.
    PostgresRecordDialect()
        : RecordDialect({.types = postgresTypes,
              .tableColumns = "SELECT a.attname FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid"
                              " WHERE t.relname = ? AND t.relnamespace = (SELECT oid FROM pg_namespace"
                              " WHERE nspname = current_schema()) AND a.attnum > 0 AND NOT a.attisdropped",
              .tableIndexes = "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND tablename = ?",
              .classTables = "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"
                             " AND tablename LIKE 'class\\_%' AND tablename <> 'class_search'",
              .indexExists = "SELECT 1 FROM pg_class WHERE relname = ? AND relkind = 'i' AND relnamespace ="
                             " (SELECT oid FROM pg_namespace WHERE nspname = current_schema())",
              .textsOfJsonArray = "SELECT json_array_elements_text(?::json)",
              .castsJsonElements = true,
              .schemaLock = "SELECT pg_advisory_xact_lock(hashtext(?))",
              .lockRow = " FOR UPDATE",
              .nullsFirst = " NULLS FIRST",
              .asDouble = "::double precision",
              .indexedTextCharacters = indexedTextCharacters,
              .identifierBytes = 63})
    {
    }

    std::string parameters(std::string sql) const override;

    base::Result<void> createSearch(SqlSession& sql, const std::string& className, const std::string& key) const override;
    base::Result<void> searchTextAdded(SqlSession&, const std::string&, const std::string&, std::int64_t,
        const std::string&) const override
    {
        return {};
    }
    base::Result<void> searchTextRemoved(SqlSession&, const std::string&, const std::string&, std::int64_t) const override
    {
        return {};
    }
    void appendContains(SqlText& sql, const ContainsTest& test) const override;

    // The searched columns' GIN indexes made again with their leading equalities and
    // without a pending list (a schema step after the declared classes' tables).
    static base::Result<void> narrowSearchIndexes(SqlSession& sql);
    // The names of the declared classes' search indexes, quoted for SQL.
    static std::vector<std::string> searchIndexes();
    // Every class table's indexes and the search indexes made again with their text keys as
    // long as an index entry can hold (a schema step: before it, a long text was refused).
    static base::Result<void> indexLongTexts(SqlSession& sql);
};

inline const PostgresRecordDialect postgresRecordDialect;

}
