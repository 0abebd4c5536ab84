#include "store/server/sqlite/SqliteSchema.h"

#include "store/server/records/ClassTables.h"
#include "store/server/records/RecordTable.h"
#include "store/server/sqlite/SqliteRecordDialect.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "store/common/ValueCodec.h"

namespace store::server {

namespace {

const char* recordTables = R"sql(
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
base::Result<void> moveIntoClassTables(SqlSession& connection)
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

const char* accountTable = R"sql(
CREATE TABLE account (
    object_id TEXT PRIMARY KEY,
    username TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX account_by_email ON account(email_key);
)sql";

}

void addSqliteSchemaSteps(MigrationList& migrations)
{
    // The order the steps shipped in: existing data folders have them recorded by id.
    migrations.add({"records-1", recordTables});
    migrations.add({"records-2", classSearch, moveIntoClassTables});
    migrations.add({"files-1", "CREATE TABLE stored_file (id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                               " content_type TEXT NOT NULL, size INTEGER NOT NULL, created_at INTEGER NOT NULL);"});
    migrations.add({"accounts-1", accountTable});
    migrations.add({"sessions-1",
        "CREATE TABLE account_session ("
        " token_digest TEXT PRIMARY KEY,"
        " user_id TEXT NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,"
        " created_at INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL"
        ") WITHOUT ROWID;"
        "CREATE INDEX account_session_user ON account_session(user_id);"});
    migrations.add({"password-reset-1",
        "CREATE TABLE password_reset ("
        " token_digest TEXT PRIMARY KEY,"
        " user_id TEXT NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,"
        " created_at INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL,"
        " spent_at INTEGER"
        ") WITHOUT ROWID;"
        "CREATE INDEX password_reset_by_user ON password_reset(user_id);"});
    // Session and file times in milliseconds, as every other time of the store.
    migrations.add({"sessions-2", "UPDATE account_session SET created_at = created_at * 1000, expires_at = expires_at * 1000;"});
    migrations.add({"files-2", "UPDATE stored_file SET created_at = created_at * 1000;"});
}

}
