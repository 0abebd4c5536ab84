#include "store/server/postgresql/PostgresRecordDialect.h"

#include "store/server/postgresql/PostgresConnection.h"
#include "store/server/records/ClassTables.h"
#include "store/server/records/RecordQuerySql.h"

#include <algorithm>

namespace store::server {

namespace {

std::string searchIndexName(const std::string& className, const std::string& key)
{
    return sqlName(postgresRecordDialect.naming().index(className, "search_" + columnName(key, ValueKind::text)));
}

// The text columns that lead a declared index into the searched `key` (the search form's
// category before its place): the equalities a substring test of `key` comes with.
std::vector<std::string> equalitiesBefore(const DeclaredClass& declared, const std::string& key)
{
    std::vector<std::string> columns;
    for (const auto& index : declared.indexes) {
        if (index.columns.empty() || index.columns.back() != std::pair{key, ValueKind::text})
            continue;
        for (std::size_t i = 0; i + 1 < index.columns.size(); ++i) {
            const auto& [field, kind] = index.columns[i];
            auto column = postgresRecordDialect.indexedText(sqlName(postgresRecordDialect.naming().column(field, kind)));
            if (kind == ValueKind::text && std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
        }
    }
    return columns;
}

}

std::string PostgresRecordDialect::parameters(std::string sql) const
{
    return numberedParameters(sql);
}

base::Result<void> PostgresRecordDialect::createSearch(SqlSession& sql, const std::string& className,
    const std::string& key) const
{
    return sql.execute("CREATE INDEX " + searchIndexName(className, key) + " ON " + sqlName(naming().table(className))
        + " USING gin (" + sqlName(naming().column(key, ValueKind::text)) + " gin_trgm_ops)");
}

void PostgresRecordDialect::appendContains(SqlText& sql, const ContainsTest& test) const
{
    // LIKE with the pattern characters escaped is the literal, case-sensitive test the
    // trigram index serves. A text too short for trigrams would make that index read all
    // its entries (a prepared statement's generic plan may still pick it), so it is tested
    // with strpos(), which no index serves, on the rows the rest narrows.
    if (!longEnoughForTrigrams(test.text))
        sql.append("strpos(" + test.column + ", ?) > 0", {test.text});
    else
        sql.append(test.column + " LIKE ?", {"%" + likeEscaped(test.text) + "%"});
}

std::vector<std::string> PostgresRecordDialect::searchIndexes()
{
    std::vector<std::string> names;
    for (const auto& declared : declaredLayout())
        for (const auto& key : declared.searchKeys)
            names.push_back(searchIndexName(declared.className, key));
    return names;
}

base::Result<void> PostgresRecordDialect::narrowSearchIndexes(SqlSession& sql)
{
    auto naming = postgresRecordDialect.naming();
    for (const auto& declared : declaredLayout()) {
        auto table = naming.table(declared.className);
        for (const auto& key : declared.searchKeys) {
            auto name = searchIndexName(declared.className, key);
            std::string columns;
            for (const auto& column : equalitiesBefore(declared, key))
                columns += column + ", ";
            // fastupdate off: a pending list of new entries would be read whole by every search
            // until a vacuum merged it, which costs each search more than the insert saves.
            if (auto done = sql.execute("DROP INDEX IF EXISTS " + name + "; CREATE INDEX " + name + " ON "
                    + sqlName(table) + " USING gin (" + columns + sqlName(naming.column(key, ValueKind::text))
                    + " gin_trgm_ops) WITH (fastupdate = off)");
                !done)
                return done;
        }
    }
    return {};
}

base::Result<void> PostgresRecordDialect::indexLongTexts(SqlSession& sql)
{
    std::vector<std::string> classes;
    auto listed = sql.run(postgresRecordDialect.words().classTables, {},
        [&](const SqlRow& row) { classes.push_back(row.text(0).substr(6)); });
    if (!listed)
        return listed.error();
    for (const auto& className : classes)
        if (auto done = ClassTables::remakeIndexes(sql, postgresRecordDialect, className); !done)
            return done;
    return narrowSearchIndexes(sql);
}

}
