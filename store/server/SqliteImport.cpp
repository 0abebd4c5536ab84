/*
 * Fills an SQLite storage with exported files and gives imported records their original times.
 * Every method goes through the storage's database, and addFile() also writes into the files
 * folder. isEmpty() lets a caller find out beforehand whether the target already holds data, and
 * setRecordTimes() needs the record to be stored already.
 */
#include "store/server/SqliteImport.h"

#include "store/server/ClassTables.h"

#include "store/common/AtomicFile.h"

namespace store::server {

SqliteImport::SqliteImport(SqliteStorage& storage, std::filesystem::path filesFolder)
    : m_storage(storage)
    , m_filesFolder(std::move(filesFolder))
{
}

// One row in any of the three tables makes the store count as not empty. The SELECT yields exactly
// one row with 0 or 1, so only a failed step needs handling.
base::Result<bool> SqliteImport::isEmpty()
{
    return m_storage.database().read([](SqlConnection& sql) -> base::Result<bool> {
        auto statement = sql.prepare("SELECT EXISTS (SELECT 1 FROM account) OR EXISTS (SELECT 1 FROM record)"
                                     " OR EXISTS (SELECT 1 FROM stored_file)");
        auto row = statement.step();
        if (!row)
            return row.error();
        return statement.integer(0) == 0;
    });
}

// An interruption between the two steps leaves bytes that no row names, which is harmless to
// readers, whereas the other order could leave a row without its bytes.
base::Result<void> SqliteImport::addFile(const ExportedFile& file)
{
    std::error_code error;
    std::filesystem::create_directories(m_filesFolder, error);
    // As the service stores an upload: the bytes on disk first, then the row that names them.
    if (auto written = writeFileAtomically(m_filesFolder / file.id, file.stored.bytes); !written)
        return written.error();
    return m_storage.database().run([&](SqlConnection& sql) -> base::Result<void> {
        auto insert = sql.prepare("INSERT INTO stored_file(id, name, content_type, size, created_at) VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, file.id);
        insert.bind(2, file.stored.name);
        insert.bind(3, file.stored.contentType);
        insert.bind(4, static_cast<std::int64_t>(file.stored.bytes.size()));
        insert.bind(5, file.createdAt);
        return insert.run();
    });
}

base::Result<void> SqliteImport::setRecordTimes(const std::string& objectId, std::int64_t createdAt,
    std::int64_t updatedAt)
{
    return m_storage.database().run([&](SqlConnection& sql) -> base::Result<void> {
        // RETURNING hands back the row id and class from the same statement, which the second
        // update needs to find the matching row in the class table. No row back means no record
        // has this objectId.
        auto record = sql.prepare("UPDATE record SET created_at = ?, updated_at = ? WHERE object_id = ? RETURNING id, class");
        record.bind(1, createdAt);
        record.bind(2, updatedAt);
        record.bind(3, objectId);
        auto row = record.step();
        if (!row)
            return row.error();
        if (!*row)
            return base::Error{base::ErrorCode::internal, "database_error", "record " + objectId + " was not stored"};
        // The class table orders by the same time.
        auto id = record.integer(0);
        auto table = sqlName(classTableName(record.text(1)));
        // Both columns are read before this, because a reset statement no longer has a current
        // row; it also finishes the first update before the next one starts.
        record.reset();
        auto classRow = sql.prepare("UPDATE " + table + " SET created_at = ? WHERE id = ?");
        classRow.bind(1, createdAt);
        classRow.bind(2, id);
        return classRow.run();
    });
}

}
