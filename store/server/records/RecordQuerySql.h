#pragma once

// RecordQuerySql: turns a checked QueryDescription into one SELECT over the class's own
// table (ClassTables.h) joined to the record rows, with every value as a bound parameter.
// Keys and class names reach the SQL text only as the quoted names of the class table and
// its typed columns, which exist (the shape says which); values never do.
//
// Each constraint is a plain condition on the typed column of its value's kind, so the
// planner chooses the index from the statistics of every constraint rather than from
// their order in the request: equality and ranges through the class's composite and
// single-column indexes, a substring through the engine's search (RecordDialect.h: on
// SQLite a trigram table, when no equality narrows the rows first; on PostgreSQL the
// column's pg_trgm index), the literal match always confirmed, letter case significant.
// The order's columns lead the indexes too, with created_at and the row id as the
// tie-break, so date ordering is read from an index rather than sorted; records without
// an ordered field come first. The access rule filters in the same statement, so limit
// and skip count readable rows.
//
// An `in` list is bound as one JSON array per kind of value (as the dialect reads one),
// so one prepared statement serves any length; on objectId it starts from the record
// rows, as an equality does. A position to continue after ("after") becomes the order's
// comparison spelled out term by term, records without a value sorting first, with the
// first term's lower bound in front so that an index on it seeks there (a constraint's
// lower bound on that field which the position passes is left out, so it is the only one).
//
//   auto sql = RecordQuerySql::compile(query, callerId, shape.get(), dialect);
//   auto found = session.run(sql.text, sql.values, readRecord);
//
// A constraint on a column the class does not have (no record ever held that field with a
// value of that kind) matches nothing; so does a class without a table.
//
// Result columns: objectId, createdAt (ms), updatedAt (ms), ACL JSON, fields JSON, row id.

#include "store/server/database/SqlValue.h"
#include "store/server/records/AccessRules.h"
#include "store/server/records/ClassLayout.h"
#include "store/server/records/RecordDialect.h"

#include <string>
#include <string_view>

#include "store/common/QueryDescription.h"

namespace store::server {

class RecordQuerySql : public SqlText {
public:
    // With the class's committed shape (nullptr: the class has no table).
    static RecordQuerySql compile(const QueryDescription& query, const AccessRules::Caller& caller,
        const ClassShape* shape, const RecordDialect& dialect);
    // With the shape every database gives the app's declared classes (declaredShapes()).
    static RecordQuerySql compile(const QueryDescription& query, const AccessRules::Caller& caller,
        const RecordDialect& dialect);

    bool matchesNothing = false; // the answer is known to be empty without running it
    // A substring test's matches may be ten rows or ten thousand, and the best plan differs
    // (walk the order's index, or find the matches and sort them): planned with each run's
    // values (SqlSession::runPlannedForValues) rather than once for any.
    bool plannedForValues = false;
};

// `pattern` for LIKE: `\`, `%` and `_` escaped, so that they match themselves.
std::string likeEscaped(std::string_view text);

// How a field value is bound against its typed column: text and file id as text, number
// as a double, boolean as 0 or 1, date as milliseconds since 1970.
SqlValue columnValue(const FieldValue& value);

// Whether `text` has the three characters a trigram needs.
bool longEnoughForTrigrams(const std::string& text);

}
