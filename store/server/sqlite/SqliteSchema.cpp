#include "store/server/sqlite/SqliteSchema.h"

#include "store/server/accounts/AccountStore.h"
#include "store/server/files/FileStorage.h"
#include "store/server/records/ClassTables.h"
#include "store/server/records/RecordTable.h"
#include "store/server/sqlite/SqliteRecordDialect.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "store/common/ValueCodec.h"

namespace store::server {

namespace {

// The version before records-2 kept one row per field.
const char* fieldRows = R"sql(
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
    const auto& dialect = sqliteRecordDialect;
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


}

void addSqliteSchemaSteps(MigrationList& migrations)
{
    const auto& types = sqliteTypes;
    // The order the steps shipped in: existing data folders have them recorded by id.
    migrations.add({"records-1", RecordTable::recordTables(types) + fieldRows});
    migrations.add({"records-2", RecordTable::searchKeyTable(types), moveIntoClassTables});
    migrations.add({"files-1", FileStorage::fileTable(types)});
    migrations.add({"accounts-1", AccountStore::accountTable(types) + "CREATE INDEX account_by_email ON account(email_key);"});
    migrations.add({"sessions-1", AccountStore::sessionTable(types)});
    migrations.add({"password-reset-1", AccountStore::resetLinkTable(types)});
    // Session and file times in milliseconds, as every other time of the store.
    migrations.add({"sessions-2", "UPDATE account_session SET created_at = created_at * 1000, expires_at = expires_at * 1000;"});
    migrations.add({"files-2", "UPDATE stored_file SET created_at = created_at * 1000;"});
}

}
