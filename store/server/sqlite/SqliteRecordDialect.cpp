#include "store/server/sqlite/SqliteRecordDialect.h"

#include "store/server/records/RecordQuerySql.h"

namespace store::server {

namespace {

std::string searchTableName(const std::string& className, const std::string& key)
{
    return "search_" + className + "_" + key;
}

}

base::Result<void> SqliteRecordDialect::createSearch(SqlSession& sql, const std::string& className,
    const std::string& key) const
{
    return sql.execute("CREATE VIRTUAL TABLE " + sqlName(searchTableName(className, key))
        + " USING fts5(value, tokenize = 'trigram case_sensitive 1')");
}

// The trigram tables change just before the write's transaction commits, so that the
// writes of a group commit add one index segment together rather than one each.
base::Result<void> SqliteRecordDialect::searchTextAdded(SqlSession& sql, const std::string& className,
    const std::string& key, std::int64_t recordId, const std::string& text) const
{
    return sql.deferToCommit([insert = "INSERT INTO " + sqlName(searchTableName(className, key)) + " (rowid, value) VALUES (?, ?)",
                                 recordId, text](SqlSession& session) { return succeeded(session.run(insert, {recordId, text})); });
}

base::Result<void> SqliteRecordDialect::searchTextRemoved(SqlSession& sql, const std::string& className,
    const std::string& key, std::int64_t recordId) const
{
    return sql.deferToCommit([remove = "DELETE FROM " + sqlName(searchTableName(className, key)) + " WHERE rowid = ?",
                                 recordId](SqlSession& session) { return succeeded(session.run(remove, {recordId})); });
}

void SqliteRecordDialect::appendContains(SqlText& sql, const ContainsTest& test) const
{
    // An equality leads an index, which narrows the rows more cheaply than a trigram
    // lookup of a common word: the substring is then tested on those rows only.
    if (test.searched && !test.narrowed && longEnoughForTrigrams(test.text)) {
        auto search = sqlName(searchTableName(test.className, test.key));
        // The text as one FTS5 phrase: in double quotes, inner quotes doubled.
        sql.append("c.id IN (SELECT rowid FROM " + search + " WHERE " + search + " MATCH ?) AND ", {sqlName(test.text)});
    }
    // instr() compares bytes: literal and case-sensitive, no pattern characters.
    sql.append("instr(" + test.column + ", ?) > 0", {test.text});
}

}
