#pragma once

// ClassLayout: how the records of each class map onto typed columns, whatever the engine
// (ClassTables.h, with each engine's RecordDialect): the kinds of values, the
// names of tables and columns, what one class's table holds (ClassShape), and the app's
// declared classes with the indexes their queries need.
//
//   columnName("category", ValueKind::text)   // "text_category"
//   classTableName("Event")                   // "class_Event"
//   declaredShapes().at("Event").hasColumn("date", ValueKind::date)

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server {

enum class ValueKind { text = 1, number = 2, boolean = 3, date = 4, file = 5 };

ValueKind kindOf(const FieldValue& value);
const char* kindName(ValueKind kind);
// "text_category": the column of `key` for values of `kind`.
std::string columnName(const std::string& key, ValueKind kind);
std::string classTableName(const std::string& className);
std::string searchTableName(const std::string& className, const std::string& key);
// `name` in double quotes, for SQL text.
std::string sqlName(const std::string& name);

// What one class's table holds, as far as committed schema goes.
struct ClassShape {
    std::set<std::string> columns;   // column names, "text_category"
    std::set<std::string> searchKeys; // keys with a trigram table

    bool hasColumn(const std::string& key, ValueKind kind) const { return columns.count(columnName(key, kind)) > 0; }
    // The kinds `key` has columns for, in ValueKind order.
    std::vector<ValueKind> kindsOf(const std::string& key) const;
};

// A composite index of a declared class: its field columns, in index order.
struct DeclaredIndex {
    std::vector<std::pair<std::string, ValueKind>> columns;
};

struct DeclaredClass {
    std::string className;
    std::vector<DeclaredIndex> indexes;
    std::vector<std::string> searchKeys; // text fields searched by substring
};

// The app's classes and the indexes its queries need.
const std::vector<DeclaredClass>& declaredLayout();
// The shapes the declared classes have in every database (their tables are created by the
// schema step), for code that compiles queries without a database at hand.
const std::map<std::string, ClassShape>& declaredShapes();

// The characters of a UTF-8 text, as the engines' substr() and length() count them.
std::size_t characterCount(std::string_view text);

// Whether `value` is a text (or file id) that holds a NUL character: PostgreSQL's text
// cannot hold one, so no engine stores one, and a query for one matches nothing.
bool holdsNul(const FieldValue& value);
// invalid_value for the first field whose text holds a NUL character.
base::Result<void> refuseNulTexts(const FieldMap& fields);

// Schema changes made inside a transaction that is not committed yet.
struct ClassAdditions {
    std::map<std::string, ClassShape> added;
    bool empty() const { return added.empty(); }
};

}
