/*
 * Splits each file between a folder, which holds the bytes, and a database row, which makes them a
 * file that can be loaded. store() writes the bytes before the row, and fetch() reads the row
 * before the bytes. Whatever lies in the folder without a row belongs to no one, and the two
 * cleaning methods rest on that.
 */
#include "store/server/files/FolderFiles.h"

#include "store/server/files/FileBytes.h"
#include "store/server/database/RandomId.h"

#include <vector>

#include "base/Log.h"
#include "store/common/AtomicFile.h"

namespace store::server {

FolderFiles::FolderFiles(Database& database, std::filesystem::path folder)
    : m_database(database)
    , m_folder(std::move(folder))
{
    // A failure is not reported here; removeLeftovers() then fails when it lists the folder.
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
}

base::Result<void> FolderFiles::removeLeftovers()
{
    std::error_code error;
    // Paths are gathered first and removed after the loop, since it is unspecified whether a
    // directory iterator notices changes made meanwhile. A failed database lookup also returns
    // before anything is removed.
    std::vector<std::filesystem::path> unnamed;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        auto name = entry.path().filename().string();
        if (name.starts_with('.')) {
            unnamed.push_back(entry.path());
            continue;
        }
        auto recorded = isRecorded(name);
        if (!recorded)
            return recorded.error();
        if (!*recorded)
            unnamed.push_back(entry.path());
    }
    if (error)
        return base::Error{base::ErrorCode::internal, "file_error", "list " + m_folder.string() + ": " + error.message()};
    for (const auto& path : unnamed) {
        // remove() gives false without an error when the file is already gone, which is as good as
        // removed.
        if (!std::filesystem::remove(path, error) && error)
            return base::Error{base::ErrorCode::internal, "file_error", "remove " + path.string() + ": " + error.message()};
    }
    if (!unnamed.empty())
        base::log("files: removed " + std::to_string(unnamed.size()) + " left over by an interrupted upload");
    return {};
}

void FolderFiles::removeForgotten(const std::vector<std::string>& ids)
{
    for (const auto& id : ids) {
        // An id from a record is only a name here when it has the shape of one we made.
        if (!looksLikeRandomId(id, idBytes))
            continue;
        std::error_code error;
        if (!std::filesystem::remove(m_folder / id, error) && error)
            base::log("files: " + id + " stays until the next start: " + error.message());
    }
}

base::Result<bool> FolderFiles::isRecorded(const std::string& id)
{
    return m_database.read([&](SqlSession& sql) { return hasRow(sql, "SELECT 1 FROM stored_file WHERE id = ?", {id}); });
}

base::Result<void> FolderFiles::store(const std::string& id, std::string_view name, std::string_view contentType,
    std::string_view bytes, std::int64_t createdAt)
{
    if (auto written = writeFileAtomically(m_folder / id, bytes); !written)
        return written.error();
    auto recorded = m_database.write([&](SqlSession& sql) {
        return succeeded(sql.run("INSERT INTO stored_file(id, name, content_type, size, created_at) VALUES (?, ?, ?, ?, ?)",
            {id, std::string(name), std::string(contentType), static_cast<std::int64_t>(bytes.size()), createdAt}));
    });
    // Without a row the bytes could never be loaded, so they go at once; if that fails too,
    // removeLeftovers() finds them at the next start.
    if (!recorded) {
        std::error_code ignored;
        std::filesystem::remove(m_folder / id, ignored);
    }
    return recorded;
}

base::Result<std::optional<StoredBytes>> FolderFiles::fetch(const std::string& id)
{
    auto metadata = m_database.read([&](SqlSession& sql) {
        return firstRow(sql, "SELECT name, content_type FROM stored_file WHERE id = ?", {id},
            [](const SqlRow& row) { return StoredBytes{row.text(0), row.text(1), {}}; });
    });
    // A database error and "no such row" both go back as they are, without touching the disk.
    if (!metadata || !*metadata)
        return metadata;
    // A row whose bytes cannot be read is an error, not a missing file.
    auto bytes = readFileBytes(m_folder / id);
    if (!bytes)
        return bytes.error();
    (*metadata)->bytes = std::move(*bytes);
    return metadata;
}

}
