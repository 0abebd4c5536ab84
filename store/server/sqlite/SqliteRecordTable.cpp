#include "store/server/sqlite/SqliteRecordTable.h"

#include "store/server/sqlite/SqliteRecordDialect.h"

#include "base/Log.h"

#include <vector>

namespace store::server {

namespace {

const char* schema = R"sql(
CREATE TABLE record (
    id INTEGER PRIMARY KEY,
    object_id TEXT NOT NULL UNIQUE,
    class TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    public_read INTEGER NOT NULL,
    public_write INTEGER NOT NULL,
    acl TEXT NOT NULL,
    fields TEXT NOT NULL
);
CREATE INDEX record_by_class ON record(class, created_at);
CREATE TABLE record_grant (
    record_id INTEGER NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL,
    can_read INTEGER NOT NULL,
    can_write INTEGER NOT NULL,
    PRIMARY KEY (record_id, user_id)
) WITHOUT ROWID;
CREATE TABLE record_field (
    record_id INTEGER NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    class TEXT NOT NULL,
    kind INTEGER NOT NULL,
    text TEXT,
    number REAL,
    PRIMARY KEY (record_id, key)
) WITHOUT ROWID;
CREATE INDEX record_field_by_text ON record_field(class, key, text);
CREATE INDEX record_field_by_number ON record_field(class, key, number);
)sql";

const char* classSearch = "CREATE TABLE IF NOT EXISTS class_search (class TEXT NOT NULL, key TEXT NOT NULL,"
                          " PRIMARY KEY (class, key)) WITHOUT ROWID";

// A schema step's session, whose search entries go in at once: deferred to the step's
// commit, every record's text would be held until its end.
class StepSession : public SqlSession {
public:
    explicit StepSession(SqlSession& sql) : m_sql(sql) {}
    base::Result<std::int64_t> run(std::string_view sql, const SqlValues& values, const RowReader& reader) override
    {
        return m_sql.run(sql, values, reader);
    }
    base::Result<void> execute(const std::string& sql) override { return m_sql.execute(sql); }
    base::Result<void> deferToCommit(std::function<base::Result<void>(SqlSession&)> work) override { return work(*this); }

private:
    SqlSession& m_sql;
};

struct MovedRecord {
    std::int64_t id = 0;
    std::string className;
    std::int64_t createdAt = 0;
    std::string fieldsJson;
};

// The records of the one-row-per-field version moved into their class tables, from
// the JSON of their fields (what they answered with), and the old field rows dropped.
// They are read a page at a time, each page before its class rows are written.
base::Result<void> moveIntoClassTables(SqliteConnection& connection)
{
    StepSession sql(connection);
    const auto& dialect = sqliteRecordDialect();
    if (auto done = ClassTables::createDeclared(sql, dialect); !done)
        return done;
    ClassTables tables(dialect);
    ClassAdditions added;
    for (std::int64_t after = 0;;) {
        std::vector<MovedRecord> page;
        auto read = sql.run("SELECT id, class, created_at, fields FROM record WHERE id > ? ORDER BY id LIMIT 1000", {after},
            [&](const SqlRow& row) { page.push_back({row.integer(0), row.text(1), row.integer(2), row.text(3)}); });
        if (!read)
            return read.error();
        if (page.empty())
            return sql.execute("DROP TABLE record_field");
        for (const auto& record : page) {
            auto fields = fieldsFromJson(nlohmann::json::parse(record.fieldsJson, nullptr, false));
            if (!fields)
                return base::Error{base::ErrorCode::internal, "database_error",
                    "record " + std::to_string(record.id) + " has unreadable fields"};
            if (auto done = RecordTable::insertClassRow(sql, tables, added, record.id, record.className, record.createdAt, *fields);
                !done)
                return done;
        }
        after = page.back().id;
    }
}

// Statistics are refreshed as the data grows (after 64, 128, 256 ... writes, at least
// every 65,536), each ANALYZE reading a bounded sample, so the planner's choice follows
// the selectivity of today's data.
bool statisticsDue(std::uint64_t writes)
{
    constexpr std::uint64_t cap = 65536;
    if (writes < 64)
        return false;
    if (writes >= cap)
        return writes % cap == 0;
    return (writes & (writes - 1)) == 0;
}

}

SqliteRecordTable::SqliteRecordTable(SqliteDatabase& database)
    : RecordTable(database, sqliteRecordDialect())
    , m_database(database)
{
}

void SqliteRecordTable::addMigrations(MigrationList& migrations)
{
    migrations.add({"records-1", schema});
    migrations.add({"records-2", classSearch, moveIntoClassTables});
}

base::Result<void> SqliteRecordTable::refreshStatistics()
{
    return m_database.run([](SqliteConnection& sql) -> base::Result<void> {
        if (auto done = sql.execute("PRAGMA analysis_limit=1000"); !done)
            return done;
        return sql.execute("ANALYZE");
    });
}

void SqliteRecordTable::wrote()
{
    if (!statisticsDue(++m_writes))
        return;
    if (auto done = refreshStatistics(); !done)
        base::log("records: ANALYZE failed: " + done.error().message);
}

}
