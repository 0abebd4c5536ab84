#pragma once

// SqliteClassTables: where the records of each class are kept so that the database's own
// indexes answer queries on them.
//
// Every class has a table "class_NAME" (one row per record, keyed by the record row's id,
// removed with it) with one typed column per field and kind of value the class has held:
// "text_title" TEXT, "number_latitude" REAL, "boolean_isPrivate" INTEGER (0 or 1),
// "date_date" INTEGER (milliseconds since 1970), "file_image" TEXT (the file's id). A field
// that has held values of two kinds has two columns, one of them set per record, so that a
// query only ever compares a value with values of its own kind. Columns are added the
// first time a record brings a new field; each gets an index of its own, (column,
// created_at).
//
// The app's classes have their tables from the start, with the indexes of the app's own
// queries and no others, since every index is written on every create
// (declaredLayout()): category and place, category and date (with the
// place, so a substring test beside them needs no table row), owner and date, the link records by user and event, the account list by name. Every index ends
// with created_at, so an index scan yields records in the order a query sorts them
// (ties in creation order). A text field a class searches by substring has a trigram
// table "search_NAME_KEY" (SQLite's FTS5 trigram tokenizer, letter case kept), rowid =
// record row id.
//
// The same layout (ClassLayout.h) maps onto PostgreSQL as it stands: typed columns,
// B-tree indexes, a pg_trgm GIN index on the searched column in place of the trigram
// table (PostgresClassTables.h).
//
//   SqliteClassTables tables(database);
//   auto shape = tables.shape("Event");            // what queries may use, or nullptr
//   SqliteClassTables::Additions added;
//   tables.ensure(sql, "Event", fields, added);    // inside the writer's transaction
//   ... commit ...
//   tables.publish(added);                         // only after the commit
//
// Names from the wire match [A-Za-z][A-Za-z0-9_]{0,63} (internal classes start with "_"),
// so they can be part of identifiers; they are quoted all the same.

#include "store/server/records/ClassLayout.h"
#include "store/server/sqlite/SqliteDatabase.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server {

class SqliteClassTables {
public:
    explicit SqliteClassTables(SqliteDatabase& database);
    // Tables known from `shapes` alone, for work inside one transaction (a schema step),
    // whose tables the other connections cannot see yet.
    explicit SqliteClassTables(std::map<std::string, ClassShape> shapes);

    using Additions = ClassAdditions;

    // The committed shape of `className`'s table; nullptr when it has none (no record of
    // the class was ever written).
    std::shared_ptr<const ClassShape> shape(const std::string& className);

    // Creates the table and the columns `fields` need (writer connection, in its
    // transaction), noting what it created in `added`.
    base::Result<void> ensure(SqliteConnection& sql, const std::string& className, const FieldMap& fields,
        Additions& added);
    // Makes committed additions visible to queries.
    void publish(const Additions& added);
    // The keys of `className` with a trigram table, pending additions included.
    std::set<std::string> searchKeys(const std::string& className, const Additions& added);

    // The declared classes' tables, indexes and trigram tables (a schema step).
    static base::Result<void> createDeclared(SqliteConnection& sql);
    // The shapes of every class table in the database `sql` sees.
    static base::Result<std::map<std::string, ClassShape>> readShapes(SqliteConnection& sql);

private:
    void loadOnce();
    const ClassShape* knownShape(const std::string& className, const Additions& added) const;

    SqliteDatabase* m_database; // nullptr: known from the shapes given
    std::mutex m_mutex;
    bool m_loaded = false;
    std::map<std::string, std::shared_ptr<const ClassShape>> m_shapes;
};

}
