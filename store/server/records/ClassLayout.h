#pragma once

// ClassLayout: how the records of each class map onto typed columns, whatever the engine
// (ClassTables.h, with each engine's RecordDialect): the kinds of values, the
// names of tables, columns and indexes (TableNaming), what one class's table holds
// (ClassShape), and the app's declared classes with the indexes their queries need.
//
//   columnName("category", ValueKind::text)   // "text_category"
//   TableNaming{}.table("Event")              // "class_Event"
//   declaredShapes().at("Event").hasColumn("date", ValueKind::date)

#include <cstddef>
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
// "text_category": the column of `key` for values of `kind`, as a name of any length.
std::string columnName(const std::string& key, ValueKind kind);
// `name` in double quotes, for SQL text.
std::string sqlName(const std::string& name);

// The names of a class's table, its columns and its indexes in an engine that holds an
// identifier to at most `limit` bytes (PostgreSQL: 63; 0: any length). A class name and a
// key may have 64 characters, so a name past the limit is its start, "~" and 32 hex
// digits of its BLAKE2b digest: the same on every start, derived from the name alone, and
// never another's name, shortened or not (no name of its own holds "~"). A name within
// the limit is itself, so that the stores made before keep their names.
//
//   TableNaming{63}.table("Event")                       // "class_Event"
//   TableNaming{63}.column(std::string(64, 'k'), kind)    // "text_kkkkkkkkkkkkkkkkkkkkkkkkk~<32 hex digits>"
struct TableNaming {
    std::size_t limit = 0;

    std::string identifier(const std::string& name) const;
    std::string table(const std::string& className) const { return identifier("class_" + className); }
    std::string column(const std::string& key, ValueKind kind) const { return identifier(columnName(key, kind)); }
    // An index of the class's table, named after the class and `rest` ("text_title",
    // "by_text_userId_date_date").
    std::string index(const std::string& className, const std::string& rest) const
    {
        return identifier("class_" + className + "_" + rest);
    }
};

// What one class's table holds, as far as committed schema goes.
struct ClassShape {
    std::set<std::string> columns;   // column names as the engine names them (naming), "text_category"
    std::set<std::string> searchKeys; // keys with a trigram table
    TableNaming naming;

    bool hasColumn(const std::string& key, ValueKind kind) const { return columns.count(naming.column(key, kind)) > 0; }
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
