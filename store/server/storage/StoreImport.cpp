/*
 * Puts in place what creating a record does not carry over: files under their old ids, and the
 * original times. setRecordTimes works on rows that already exist, so records must be created
 * first; it corrects the record table, then the class tables from what that update returned,
 * inside one write.
 */
#include "store/server/storage/StoreImport.h"

#include "store/server/database/DatabaseErrors.h"
#include "store/server/records/ClassLayout.h"

#include <map>

namespace store::server {

base::Result<bool> StoreImport::isEmpty()
{
    auto holds = m_storage.database().read([](SqlSession& sql) {
        return hasRow(sql, "SELECT 1 WHERE EXISTS (SELECT 1 FROM account) OR EXISTS (SELECT 1 FROM record)"
                           " OR EXISTS (SELECT 1 FROM stored_file)", {});
    });
    if (!holds)
        return holds.error();
    return !*holds;
}

base::Result<void> StoreImport::addFile(const ExportedFile& file)
{
    return m_storage.files().keep(file.id, file.stored, file.createdAt);
}

base::Result<void> StoreImport::setRecordTimes(const std::vector<RecordTimes>& records)
{
    // Without this the query below would read FROM () and be a syntax error.
    if (records.empty())
        return {};
    // The times as the rows of one query, so that one statement sets many.
    std::string moved;
    SqlValues times;
    for (const auto& record : records) {
        // The first row names the columns and casts them, which fixes the types for the rows
        // joined to it. Two records bind six values, so the batch size counts against the
        // database's limit on parameters.
        moved += moved.empty() ? "SELECT CAST(? AS TEXT) AS object_id, CAST(? AS BIGINT) AS created_at,"
                                 " CAST(? AS BIGINT) AS updated_at"
                               : " UNION ALL SELECT ?, ?, ?";
        times.insert(times.end(), {record.objectId, record.createdAt, record.updatedAt});
    }
    return m_storage.database().write([&](SqlSession& sql) -> base::Result<void> {
        std::map<std::string, std::pair<std::string, SqlValues>> byClass;
        auto set = sql.run("UPDATE record SET created_at = moved.created_at, updated_at = moved.updated_at FROM (" + moved
                + ") AS moved WHERE record.object_id = moved.object_id RETURNING record.class, record.id, record.created_at",
            times, [&](const SqlRow& row) {
                auto& [rows, values] = byClass[row.text(0)];
                rows += rows.empty() ? "SELECT CAST(? AS BIGINT) AS id, CAST(? AS BIGINT) AS created_at" : " UNION ALL SELECT ?, ?";
                values.insert(values.end(), {row.integer(1), row.integer(2)});
            });
        if (!set)
            return set.error();
        // Rows are matched by objectId alone, so an unknown or repeated id leaves the count short:
        // three entries with two rows found is an error.
        if (*set != static_cast<std::int64_t>(records.size()))
            return databaseError("some moved records were not stored");
        // The class tables order by the same time.
        for (const auto& [className, rows] : byClass) {
            // A table name cannot be a bound parameter, so it goes into the text through sqlName.
            auto table = sqlName(m_storage.records().dialect().naming().table(className));
            if (auto done = sql.run("UPDATE " + table + " SET created_at = moved.created_at FROM (" + rows.first
                        + ") AS moved WHERE " + table + ".id = moved.id",
                    rows.second);
                !done)
                return done.error();
        }
        return {};
    });
}

}
