#pragma once

// ClassTables: where the records of each class are kept so that the database's own
// indexes answer queries on them.
//
// Every class has a table "class_NAME" (one row per record, keyed by the record row's id,
// removed with it) with one typed column per field and kind of value the class has held:
// "text_title" text, "number_latitude" a double, "boolean_isPrivate" 0 or 1, "date_date"
// milliseconds since 1970, "file_image" the file's id (the types as the engine spells
// them, RecordDialect.h). A field that has held values of two kinds has two columns, one
// of them set per record, so that a query only ever compares a value with values of its
// own kind. Columns are added the first time a record brings a new field; each gets an
// index of its own, (column, created_at).
//
// The app's classes have their tables from the start, with the indexes of the app's own
// queries and no others, since every index is written on every create (declaredLayout()):
// category and place, category and date (with the place, so a substring test beside them
// needs no table row), owner and date, the link records by user and event, the account
// list by name. Every index ends with created_at, so an index scan yields records in the
// order a query sorts them (ties in creation order). A text field a class searches by
// substring has the engine's search (SQLite: a trigram table; PostgreSQL: a pg_trgm index).
//
// Several instances of the service may share one database, so the shapes known here may
// lag behind a column another one added: shapeFor() reads a class's shape again when a
// query names a field it does not know, and ensure() decides what to add from the
// catalogue itself, inside the write's transaction and under the engine's schema lock.
//
//   ClassTables tables(dialect);
//   auto shape = tables.shapeFor(sql, query);      // nullptr: the class has no table
//   ClassAdditions added;
//   tables.ensure(sql, "Event", fields, added);    // first in the write's transaction
//   ... commit ...
//   tables.publish(added);                         // only after the commit
//
// Names from the wire match [A-Za-z][A-Za-z0-9_]{0,63} (internal classes start with "_"),
// so they can be part of identifiers; they are quoted all the same. Thread-safe.

#include "store/server/database/SqlSession.h"
#include "store/server/records/ClassLayout.h"
#include "store/server/records/RecordDialect.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "base/Result.h"
#include "store/common/FieldValue.h"
#include "store/common/QueryDescription.h"

namespace store::server {

class ClassTables {
public:
    explicit ClassTables(const RecordDialect& dialect) : m_dialect(dialect) {}

    const RecordDialect& dialect() const { return m_dialect; }

    // The committed shape of the query's class, read again when the query names a field
    // it lacks; nullptr when the class has no table (no record of it was ever written).
    base::Result<std::shared_ptr<const ClassShape>> shapeFor(SqlSession& sql, const QueryDescription& query);
    // The committed shape of `className`, read from the catalogue when not known yet.
    base::Result<std::shared_ptr<const ClassShape>> shape(SqlSession& sql, const std::string& className);

    // Whether the class's table is known to have every column `fields` need, from what is
    // known here already (no statement): a write may then go without ensure().
    bool covers(const std::string& className, const FieldMap& fields);

    // Creates the table and the columns `fields` need, in the caller's transaction (call
    // it before the transaction touches the class table), noting what it created in `added`.
    base::Result<void> ensure(SqlSession& sql, const std::string& className, const FieldMap& fields,
        ClassAdditions& added);
    // Makes committed additions visible to queries.
    void publish(const ClassAdditions& added);
    // The keys of `className` that are searched by substring, pending additions included.
    std::set<std::string> searchKeys(const std::string& className, const ClassAdditions& added);

    // The declared classes' tables, columns, indexes and searches that do not exist yet (a
    // schema step, and each start's last: a field declaredLayout() gains gets its index
    // there). The table class_search must exist.
    static base::Result<void> createDeclared(SqlSession& sql, const RecordDialect& dialect);
    // The indexes of `className`'s table made again as `dialect` keys them now (a schema
    // step of an engine whose index keys changed).
    static base::Result<void> remakeIndexes(SqlSession& sql, const RecordDialect& dialect, const std::string& className);
    // The shape of `className`'s table as the catalogue that `sql` sees has it.
    static base::Result<std::optional<ClassShape>> readShape(SqlSession& sql, const RecordDialect& dialect,
        const std::string& className);

private:
    base::Result<std::shared_ptr<const ClassShape>> reload(SqlSession& sql, const std::string& className);

    const RecordDialect& m_dialect;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const ClassShape>> m_shapes;
};

}
