#pragma once

// RecordDialect: how one engine's SQL says what the record table (RecordTable.h), its
// class tables (ClassTables.h) and its queries (RecordQuerySql.h) need: its words (column
// types, its catalogue and locks, a few spellings of the queries), and the substring
// search, which each engine keeps its own way (SQLite: an FTS5 trigram table per searched
// field; PostgreSQL: a pg_trgm index on the column itself). Everything else about records
// is written once, over the Database seam.
//
//   SqliteRecordDialect and PostgresRecordDialect are the two; both are stateless constants:
//   auto sql = RecordQuerySql::compile(query, caller, shape, postgresRecordDialect);

#include "store/server/database/SqlSession.h"
#include "store/server/database/SqlTypes.h"
#include "store/server/database/SqlValue.h"
#include "store/server/records/ClassLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Result.h"

namespace store::server {

// SQL text with its values, built in order.
struct SqlText {
    std::string text;
    SqlValues values;

    void append(const std::string& more, SqlValues bound = {})
    {
        text += more;
        values.insert(values.end(), std::make_move_iterator(bound.begin()), std::make_move_iterator(bound.end()));
    }
};

// A substring test of a searched field, as a query asks it.
struct ContainsTest {
    std::string className;
    std::string key;
    std::string column;      // "c.\"text_location\""
    std::string text;        // the literal text searched for
    bool searched = false;   // the class keeps a search of `key` (ClassShape::searchKeys)
    bool narrowed = false;   // an equality of the same query narrows the rows first
};

class RecordDialect {
public:
    // What an engine says its own way; the defaults are plain SQL.
    struct Words {
        SqlTypes types;
        // The statement whose rows are the column names of the table whose name is bound
        // to its one parameter (no rows: no such table).
        const char* tableColumns;
        // The statement whose rows are the names of the indexes of the table whose name is
        // bound to its one parameter.
        const char* tableIndexes;
        // The statement whose rows are the names of the class tables ("class_Event", ...).
        const char* classTables;
        // The statement that yields a row when an index of the name bound to its one
        // parameter exists.
        const char* indexExists;
        // The rows of a bound JSON array of texts, for "object_id IN (...)".
        const char* textsOfJsonArray;
        // Whether those rows are cast to a column's type to compare with it.
        bool castsJsonElements = false;
        // The statement that keeps every other writer from changing the class table whose
        // name is bound to its one parameter until this transaction ends; none where one
        // writer makes every change.
        const char* schemaLock = nullptr;
        // How the class table `c` is joined to the record rows `r` so that it leads.
        const char* classThenRecord = " JOIN";
        // What a SELECT of a row ends with to lock it until the write's transaction ends.
        const char* lockRow = "";
        // What follows an index or order key for records without a value to come first.
        const char* nullsFirst = "";
        // What makes a numeric column (a double, 0/1, milliseconds) a double, to coalesce.
        const char* asDouble = "";
        // How many characters of a text an index keeps, where an index entry has a bounded
        // size (0: all of it). A query then finds a text by that part and checks the whole.
        std::size_t indexedTextCharacters = 0;
        // How many bytes an identifier holds (0: any number); longer names are shortened
        // (TableNaming).
        std::size_t identifierBytes = 0;
    };

    explicit RecordDialect(Words words) : m_words(words) {}
    virtual ~RecordDialect() = default;
    RecordDialect(const RecordDialect&) = delete;
    RecordDialect& operator=(const RecordDialect&) = delete;

    const Words& words() const { return m_words; }
    // The names of the class tables, their columns and indexes.
    TableNaming naming() const { return {m_words.identifierBytes}; }
    // The type of a class table's column for values of `kind`.
    const char* columnType(ValueKind kind) const;
    // `column` (quoted) as a key of an index, in index order.
    std::string indexKey(const std::string& column, ValueKind kind) const;
    // The part of a text `column` (or "?") that an index keeps.
    std::string indexedText(const std::string& column) const;
    // A text column equal to a bound text, as the column's indexes can find it: by the start
    // an index keeps, and the whole text too when the bound one is as long as that start.
    void appendTextEquals(SqlText& sql, const std::string& column, const std::string& text) const;
    // An ORDER BY key of `column` (of `kind`, or numeric kinds coalesced), followed by ", ";
    // a text by the part its index keeps first, so that the index yields that order.
    std::string orderKey(const std::string& column, ValueKind kind) const;
    // `column` as a double.
    std::string asDouble(const std::string& column) const;
    // A subquery of the values of a bound JSON array, as a column of `kind` holds them.
    std::string valuesOfJsonArray(ValueKind kind) const;
    // `sql` with its "?" marks as the engine numbers parameters (the text a test may
    // prepare by hand); the engines' sessions take either.
    virtual std::string parameters(std::string sql) const { return sql; }

    // The substring search.
    // Makes the search of `key` in `className`'s table (a schema step).
    virtual base::Result<void> createSearch(SqlSession& sql, const std::string& className,
        const std::string& key) const = 0;
    // Keeps the search in step with a record's text: added, or removed.
    virtual base::Result<void> searchTextAdded(SqlSession& sql, const std::string& className, const std::string& key,
        std::int64_t recordId, const std::string& text) const = 0;
    virtual base::Result<void> searchTextRemoved(SqlSession& sql, const std::string& className,
        const std::string& key, std::int64_t recordId) const = 0;
    // The condition that the record holds the test's text in its column, literally and
    // with letter case as it is.
    virtual void appendContains(SqlText& sql, const ContainsTest& test) const = 0;

private:
    Words m_words;
};

}
