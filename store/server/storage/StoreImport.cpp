#include "store/server/storage/StoreImport.h"

#include "store/server/records/ClassLayout.h"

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
    return m_storage.database().write([&](SqlSession& sql) -> base::Result<void> {
        for (const auto& times : records) {
            auto moved = firstRow(sql, "UPDATE record SET created_at = ?, updated_at = ? WHERE object_id = ? RETURNING id, class",
                {times.createdAt, times.updatedAt, times.objectId},
                [](const SqlRow& row) { return std::pair{row.integer(0), row.text(1)}; });
            if (!moved)
                return moved.error();
            if (!*moved)
                return base::Error{base::ErrorCode::internal, "database_error", "record " + times.objectId + " was not stored"};
            // The class table orders by the same time.
            const auto& [id, className] = **moved;
            if (auto done = sql.run("UPDATE " + sqlName(classTableName(className)) + " SET created_at = ? WHERE id = ?",
                    {times.createdAt, id});
                !done)
                return done.error();
        }
        return {};
    });
}

}
