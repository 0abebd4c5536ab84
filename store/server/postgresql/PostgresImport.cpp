#include "store/server/postgresql/PostgresImport.h"

#include "store/server/postgresql/PostgresRecordDialect.h"
#include "store/server/records/ClassLayout.h"

#include <map>

namespace store::server {

namespace {

// A PostgreSQL array literal of values that need no quoting: objectIds and numbers.
template<typename Value, typename Text>
std::string arrayOf(const std::vector<Value>& values, Text text)
{
    std::string array = "{";
    for (const auto& value : values) {
        if (array.size() > 1)
            array += ',';
        array += text(value);
    }
    return array + "}";
}

base::Result<void> inTransaction(PostgresConnection& pg, const std::function<base::Result<void>()>& work)
{
    if (auto begun = pg.execute("BEGIN"); !begun)
        return begun;
    if (auto done = work(); !done) {
        (void)pg.execute("ROLLBACK");
        return done;
    }
    if (auto committed = pg.execute("COMMIT"); !committed)
        return committed;
    if (pg.lastCommand() != "COMMIT")
        return base::Error{base::ErrorCode::internal, "database_error", "the times of moved records were not committed"};
    return {};
}

}

base::Result<void> PostgresImport::setRecordTimes(const std::vector<RecordTimes>& records)
{
    std::vector<std::string> ids;
    std::vector<std::int64_t> created;
    std::vector<std::int64_t> updated;
    for (const auto& times : records) {
        ids.push_back(times.objectId);
        created.push_back(times.createdAt);
        updated.push_back(times.updatedAt);
    }
    auto number = [](std::int64_t value) { return std::to_string(value); };
    auto text = [](const std::string& value) { return value; };
    return m_postgres.pool().use([&](PostgresConnection& pg) {
        return inTransaction(pg, [&]() -> base::Result<void> {
            auto moved = pg.query("UPDATE record SET created_at = moved.created_at, updated_at = moved.updated_at"
                                  " FROM unnest($1::text[], $2::bigint[], $3::bigint[]) AS moved(object_id, created_at, updated_at)"
                                  " WHERE record.object_id = moved.object_id RETURNING record.class, record.id, record.created_at",
                {arrayOf(ids, text), arrayOf(created, number), arrayOf(updated, number)});
            if (!moved)
                return moved.error();
            if (moved->count() != static_cast<int>(records.size()))
                return base::Error{base::ErrorCode::internal, "database_error", "some moved records were not stored"};
            // The class tables order by the same time.
            std::map<std::string, std::pair<std::vector<std::int64_t>, std::vector<std::int64_t>>> byClass;
            for (int row = 0; row < moved->count(); ++row) {
                auto& rows = byClass[moved->text(row, 0)];
                rows.first.push_back(moved->integer(row, 1));
                rows.second.push_back(moved->integer(row, 2));
            }
            for (const auto& [className, rows] : byClass) {
                auto done = pg.query("UPDATE " + sqlName(classTableName(className)) + " SET created_at = moved.created_at"
                        " FROM unnest($1::bigint[], $2::bigint[]) AS moved(id, created_at)"
                        " WHERE " + sqlName(classTableName(className)) + ".id = moved.id",
                    {arrayOf(rows.first, number), arrayOf(rows.second, number)});
                if (!done)
                    return done.error();
            }
            return {};
        });
    });
}

base::Result<void> PostgresImport::start()
{
    return m_postgres.pool().use([](PostgresConnection& pg) -> base::Result<void> {
        for (const auto& index : PostgresRecordDialect::searchIndexes())
            if (auto done = pg.execute("ALTER INDEX " + index + " SET (fastupdate = on)"); !done)
                return done;
        return {};
    });
}

base::Result<void> PostgresImport::finish()
{
    return m_postgres.pool().use([](PostgresConnection& pg) -> base::Result<void> {
        for (const auto& index : PostgresRecordDialect::searchIndexes()) {
            if (auto done = pg.execute("ALTER INDEX " + index + " SET (fastupdate = off)"); !done)
                return done;
            if (auto merged = pg.query("SELECT gin_clean_pending_list($1::regclass)", {index}); !merged)
                return merged.error();
        }
        return pg.execute("VACUUM (ANALYZE)");
    });
}

}
