#include "store/server/sqlite/SqliteImport.h"

#include "store/server/records/ClassLayout.h"

#include "store/common/AtomicFile.h"

namespace store::server {

SqliteImport::SqliteImport(std::unique_ptr<SqliteDatabase> database, std::filesystem::path filesFolder)
    : m_database(std::move(database))
    , m_filesFolder(std::move(filesFolder))
{
}

base::Result<bool> SqliteImport::isEmpty()
{
    return m_database->read([](SqliteConnection& sql) -> base::Result<bool> {
        auto statement = sql.prepare("SELECT EXISTS (SELECT 1 FROM account) OR EXISTS (SELECT 1 FROM record)"
                                     " OR EXISTS (SELECT 1 FROM stored_file)");
        auto row = statement.step();
        if (!row)
            return row.error();
        return statement.integer(0) == 0;
    });
}

base::Result<void> SqliteImport::addFile(const ExportedFile& file)
{
    std::error_code error;
    std::filesystem::create_directories(m_filesFolder, error);
    // As the service stores an upload: the bytes on disk first, then the row that names them.
    if (auto written = writeFileAtomically(m_filesFolder / file.id, file.stored.bytes); !written)
        return written.error();
    return m_database->run([&](SqliteConnection& sql) -> base::Result<void> {
        auto insert = sql.prepare("INSERT INTO stored_file(id, name, content_type, size, created_at) VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, file.id);
        insert.bind(2, file.stored.name);
        insert.bind(3, file.stored.contentType);
        insert.bind(4, static_cast<std::int64_t>(file.stored.bytes.size()));
        insert.bind(5, file.createdAt);
        return insert.run();
    });
}

base::Result<void> SqliteImport::setRecordTimes(const std::vector<RecordTimes>& records)
{
    return m_database->run([&](SqliteConnection& sql) -> base::Result<void> {
        auto record = sql.prepare("UPDATE record SET created_at = ?, updated_at = ? WHERE object_id = ? RETURNING id, class");
        for (const auto& times : records) {
            record.bind(1, times.createdAt);
            record.bind(2, times.updatedAt);
            record.bind(3, times.objectId);
            auto row = record.step();
            if (!row)
                return row.error();
            if (!*row)
                return base::Error{base::ErrorCode::internal, "database_error", "record " + times.objectId + " was not stored"};
            auto id = record.integer(0);
            auto className = record.text(1);
            record.reset();
            // The class table orders by the same time.
            auto classRow = sql.prepare("UPDATE " + sqlName(classTableName(className)) + " SET created_at = ? WHERE id = ?");
            classRow.bind(1, times.createdAt);
            classRow.bind(2, id);
            if (auto done = classRow.run(); !done)
                return done;
        }
        return {};
    });
}

base::Result<void> SqliteImport::finish()
{
    return m_database->run([](SqliteConnection& sql) { return sql.execute("ANALYZE"); });
}

}
