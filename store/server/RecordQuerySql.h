#pragma once

// RecordQuerySql: turns a checked QueryDescription into one SELECT over the record
// tables, with every value as a bound parameter. Names reach the SQL text never: keys
// and the class are parameters too, so only the shape of the statement (how many
// constraints of which kind, how many order keys) depends on the query.
//
// Each constraint joins one row of record_field through its (class, key, text) or
// (class, key, number) index; equality on "objectId" uses the record's primary key;
// the access rule filters in the same statement, so limit and skip count readable rows.
//
//   auto sql = RecordQuerySql::compile(query, callerId);
//   auto statement = connection.prepare(sql.text);
//   sql.bindTo(statement);
//
// Result columns: objectId, createdAt (ms), updatedAt (ms), ACL JSON, fields JSON, row id.

#include "store/server/AccessRules.h"
#include "store/server/SqlStatement.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "store/common/QueryDescription.h"

namespace store::server {

using SqlValue = std::variant<std::nullptr_t, std::string, double, std::int64_t>;

class RecordQuerySql {
public:
    static RecordQuerySql compile(const QueryDescription& query, const AccessRules::Caller& caller);

    void bindTo(SqlStatement& statement) const;

    std::string text;
    std::vector<SqlValue> values;
};

// How a field value is kept in record_field: its kind number, its text (text, file id)
// and its number (number, boolean as 0/1, date as milliseconds since 1970).
struct StoredValue {
    int kind = 0;
    std::optional<std::string> text;
    std::optional<double> number;
};

StoredValue storedValue(const FieldValue& value);

}
