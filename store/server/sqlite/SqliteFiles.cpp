/*
 * Splits each upload between a row in stored_file and a file in the folder, joined by the id that
 * names both. save() makes the file first and the row second, while load() asks for the row first
 * and the bytes second, so a file without a row is never served. removeLeftovers() goes by the
 * same test when it decides what to delete.
 */
#include "store/server/sqlite/SqliteFiles.h"

#include "store/common/AtomicFile.h"
#include "base/FileDescriptor.h"
#include "store/common/Names.h"
#include "store/server/database/RandomId.h"

#include "base/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#include <cstring>

namespace store::server {

namespace {

// Takes its reason from errno, so call it right after the failing system call, before another call
// can change the value.
base::Error fileError(const std::string& what)
{
    return {base::ErrorCode::internal, "file_error", what + ": " + std::strerror(errno)};
}

base::Result<std::string> readAll(const std::filesystem::path& path)
{
    base::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return fileError("open " + path.string());
    std::string bytes;
    char buffer[64 * 1024];
    while (true) {
        // A read may return less than was asked for, and only 0 means the end. A file of 150,000
        // bytes typically arrives as 65,536, 65,536 and 18,928 bytes, then 0.
        auto count = ::read(file.get(), buffer, sizeof buffer);
        // A signal interrupted the call before it read anything, so the same read is tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fileError("read");
        if (count == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}

SqliteFiles::SqliteFiles(SqliteDatabase& database, std::filesystem::path folder)
    : m_database(database)
    , m_folder(std::move(folder))
{
    // A failure here is not reported: a folder that could not be made shows up as an error when it
    // is first listed or written to.
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
}

base::Result<void> SqliteFiles::removeLeftovers()
{
    std::error_code error;
    // Paths are gathered first and removed after the loop, so the folder does not change while it
    // is being listed, and an error on the way returns before anything is deleted.
    std::vector<std::filesystem::path> unnamed;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        auto name = entry.path().filename().string();
        if (name.starts_with('.')) {
            unnamed.push_back(entry.path());
            continue;
        }
        // A failed query must not count as a missing row, or a database error would delete files
        // that are recorded.
        auto recorded = hasRow(name);
        if (!recorded)
            return recorded.error();
        if (!*recorded)
            unnamed.push_back(entry.path());
    }
    // If the folder cannot be opened, the loop above runs zero times and the reason is found here.
    if (error)
        return base::Error{base::ErrorCode::internal, "file_error", "list " + m_folder.string() + ": " + error.message()};
    for (const auto& path : unnamed) {
        // remove() also returns false when the path is already gone. That is no failure, so the
        // error code decides.
        if (!std::filesystem::remove(path, error) && error)
            return base::Error{base::ErrorCode::internal, "file_error", "remove " + path.string() + ": " + error.message()};
    }
    if (!unnamed.empty())
        base::log("files: removed " + std::to_string(unnamed.size()) + " left over by an interrupted upload");
    return {};
}

base::Result<bool> SqliteFiles::hasRow(const std::string& id)
{
    return m_database.read([&](SqliteConnection& sql) -> base::Result<bool> {
        auto& select = sql.cached("SELECT 1 FROM stored_file WHERE id = ?1");
        select.bind(1, std::string_view(id));
        return select.step();
    });
}

base::Result<FileReference> SqliteFiles::save(std::string_view name, std::string_view contentType, std::string_view bytes)
{
    if (!isValidFileName(name))
        return invalidFileName();
    FileReference reference{std::string(name), randomId(idBytes)};
    if (auto written = writeFileAtomically(m_folder / reference.id, bytes); !written)
        return written.error();
    auto recorded = m_database.run([&](SqliteConnection& sql) {
        auto& insert = sql.cached("INSERT INTO stored_file(id, name, content_type, size, created_at)"
                                  " VALUES (?1, ?2, ?3, ?4, strftime('%s','now'))");
        insert.bind(1, reference.id);
        insert.bind(2, reference.name);
        insert.bind(3, contentType);
        insert.bind(4, static_cast<std::int64_t>(bytes.size()));
        return insert.run();
    });
    if (!recorded) {
        // Without a row the file can never be loaded, so it is taken away again. The caller gets
        // the database error, and a file that resists removal is left for removeLeftovers().
        std::error_code ignored;
        std::filesystem::remove(m_folder / reference.id, ignored);
        return recorded.error();
    }
    return reference;
}

base::Result<StoredBytes> SqliteFiles::load(std::string_view id)
{
    base::Error notFound{base::ErrorCode::notFound, "not_found", "The file does not exist."};
    // An id of the wrong shape gets the same answer as an unknown one, and never becomes part of a
    // path.
    if (!looksLikeRandomId(id, idBytes))
        return notFound;
    // The Result carries a database failure and the optional inside it a missing row, so the two
    // are answered differently below.
    auto metadata = m_database.read([&](SqliteConnection& sql) -> base::Result<std::optional<StoredBytes>> {
        auto& select = sql.cached("SELECT name, content_type FROM stored_file WHERE id = ?1");
        select.bind(1, id);
        auto row = select.step();
        if (!row)
            return row.error();
        if (!*row)
            return std::optional<StoredBytes>();
        return std::optional<StoredBytes>(StoredBytes{select.text(0), select.text(1), {}});
    });
    if (!metadata)
        return metadata.error();
    if (!*metadata)
        return notFound;
    // Read after the database read has ended, so a large file does not prolong it. A row whose
    // file is missing gives "file_error", not "not_found".
    auto bytes = readAll(m_folder / std::string(id));
    if (!bytes)
        return bytes.error();
    StoredBytes stored = std::move(**metadata);
    stored.bytes = std::move(*bytes);
    return stored;
}

}
