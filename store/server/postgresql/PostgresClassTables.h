#pragma once

// PostgresClassTables: the class tables of SqliteClassTables.h on PostgreSQL: "class_NAME" with
// one typed column per field and kind (text and file ids TEXT COLLATE "C", so that
// ordering and comparison are by bytes as in SQLite; numbers double precision; booleans
// 0/1 and dates in milliseconds bigint), the declared classes' composite B-tree indexes
// (field columns NULLS FIRST, then created_at, so that an index scan yields a query's
// order), and in place of SQLite's trigram table a GIN index on each searched text column
// (pg_trgm), led by the text fields whose equality the declared indexes put before it
// (btree_gin), so that the search form's category and place are narrowed in one index.
//
// Several instances of the service share the database, so the shapes known here may lag
// behind a column another instance added: shape() reads a class's shape again when a
// query names a field it does not know, and ensure() decides what to add from the
// catalogue itself, under a transaction-scoped advisory lock per class, so that two
// writers never add the same column at once.
//
//   PostgresClassTables tables;
//   auto shape = tables.shapeFor(pg, query);               // nullptr: the class has no table
//   tables.ensure(pg, "Event", fields, added);             // first in the write's transaction
//   ... commit ...
//   tables.publish(added);

#include "store/server/postgresql/PostgresConnection.h"
#include "store/server/records/ClassLayout.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/QueryDescription.h"

namespace store::server {

class PostgresClassTables {
public:
    // The committed shape of the query's class, read again when the query names a field
    // it lacks.
    base::Result<std::shared_ptr<const ClassShape>> shapeFor(PostgresConnection& pg, const QueryDescription& query);
    base::Result<std::shared_ptr<const ClassShape>> shape(PostgresConnection& pg, const std::string& className);

    // Whether the class's table is known to have every column `fields` need, from what is
    // known here already (no statement): a write may then go without ensure().
    bool covers(const std::string& className, const FieldMap& fields);

    // Creates the table and the columns `fields` need, in the caller's transaction (call
    // it before the transaction touches the class table).
    base::Result<void> ensure(PostgresConnection& pg, const std::string& className, const FieldMap& fields,
        ClassAdditions& added);
    void publish(const ClassAdditions& added);

    // The declared classes' tables and indexes (a schema step).
    static base::Result<void> createDeclared(PostgresConnection& pg);
    // The searched columns' GIN indexes made again with their leading equalities and
    // without a pending list (a schema step after createDeclared).
    static base::Result<void> narrowSearchIndexes(PostgresConnection& pg);
    // The names of the declared classes' search indexes, quoted for SQL.
    static std::vector<std::string> searchIndexes();

private:
    static base::Result<std::optional<ClassShape>> readShape(PostgresConnection& pg, const std::string& className);
    base::Result<std::shared_ptr<const ClassShape>> reload(PostgresConnection& pg, const std::string& className);

    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const ClassShape>> m_shapes;
};

}
