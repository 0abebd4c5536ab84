/*
 * Keeps uploaded bytes as files named by a random id and their name and type as rows in the
 * database. save() writes the file first and the row second, so a crash between the two leaves a
 * file that load() does not find rather than a row without bytes. load() goes the other way: it
 * looks up the row, then reads the file. The caller's file name is only stored in the row and
 * plays no part in the path on disk.
 */
#include "store/server/FileStore.h"

#include "store/server/RandomId.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "store/common/Names.h"

namespace store::server {

namespace {

// save() makes ids of this size and load() checks ids against it, so both must use the same value.
constexpr std::size_t fileIdBytes = 32;

// Owns one descriptor and closes it on every way out of a scope. Copying is deleted because two
// owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

// Reads errno at the moment of the call, so it belongs right after the call that failed. The error
// is built before the caller's local FileDescriptor closes, which could otherwise change errno.
kit::Error fileError(const std::string& what)
{
    return {"file_error", what + ": " + std::strerror(errno)};
}

kit::Result<void> writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fileError("write");
        // write() may take only part of the bytes: of 10 with 4 written, the next round starts at
        // the fifth and offers 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Writes under a temporary name and renames when the content is on disk, so the final name does
// not show a half-written file.
kit::Result<void> writeDurably(const std::filesystem::path& folder, const std::string& id, std::string_view bytes)
{
    // The temporary file sits in the same folder because rename() cannot move a file across file
    // systems.
    auto temporary = folder / (".upload-" + id);
    {
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!file.isOpen())
            return fileError("create " + temporary.string());
        if (auto done = writeAll(file.get(), bytes); !done)
            return done;
        // Must come before the rename; otherwise a power cut could leave the final name on a file
        // whose content never reached the disk.
        if (::fsync(file.get()) != 0)
            return fileError("fsync");
    }
    if (::rename(temporary.c_str(), (folder / id).c_str()) != 0)
        return fileError("rename");
    // The rename is a change to the directory, so the directory is synced as well to make the new
    // name last.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen())
        ::fsync(directory.get());
    return {};
}

kit::Result<std::string> readAll(const std::filesystem::path& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return fileError("open " + path.string());
    std::string bytes;
    char buffer[64 * 1024];
    while (true) {
        auto count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fileError("read");
        // A count of zero is the end of the file, so an empty file gives an empty string and not
        // an error.
        if (count == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}

FileStore::FileStore(Database& database, std::filesystem::path folder)
    : m_database(database)
    , m_folder(std::move(folder))
{
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
}

void FileStore::addMigrations(MigrationList& migrations)
{
    migrations.add({"files-1", "CREATE TABLE stored_file (id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                               " content_type TEXT NOT NULL, size INTEGER NOT NULL, created_at INTEGER NOT NULL);"});
}

bool FileStore::isValidFileName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == ".." || !isValidUtf8(name))
        return false;
    // Unsigned matters here: the UTF-8 bytes of a non-ASCII letter, such as 0xC3, would be
    // negative as signed char and be refused as below 0x20.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

kit::Result<FileReference> FileStore::save(std::string_view name, std::string_view contentType, std::string_view bytes)
{
    if (!isValidFileName(name))
        return kit::Error{"invalid_file_name",
            "A file name is 1 to 255 characters without \"/\", \"\\\" or control characters."};
    FileReference reference{std::string(name), randomId(fileIdBytes)};
    if (auto written = writeDurably(m_folder, reference.id, bytes); !written)
        return written.error();
    auto recorded = m_database.run([&](SqlConnection& sql) {
        auto insert = sql.prepare("INSERT INTO stored_file(id, name, content_type, size, created_at)"
                                  " VALUES (?1, ?2, ?3, ?4, strftime('%s','now'))");
        insert.bind(1, reference.id);
        insert.bind(2, reference.name);
        insert.bind(3, contentType);
        insert.bind(4, static_cast<std::int64_t>(bytes.size()));
        return insert.run();
    });
    // Without its row the file could not be loaded, so it is removed again; the caller gets the
    // database's error even if the removal fails.
    if (!recorded) {
        std::error_code ignored;
        std::filesystem::remove(m_folder / reference.id, ignored);
        return recorded.error();
    }
    return reference;
}

kit::Result<StoredBytes> FileStore::load(std::string_view id)
{
    kit::Error notFound{"not_found", "The file does not exist."};
    // The id comes from the caller and becomes part of a path below, so its form is checked before
    // anything uses it. A malformed id gets the same answer as an unknown one.
    if (!looksLikeRandomId(id, fileIdBytes))
        return notFound;
    // Three outcomes leave the lambda: an error, an empty optional for no such row, or the
    // metadata with its bytes still empty.
    auto metadata = m_database.read([&](SqlConnection& sql) -> kit::Result<std::optional<StoredBytes>> {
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
    // Read after the database call has returned, so slow disk work does not keep a reader
    // connection locked.
    auto bytes = readAll(m_folder / std::string(id));
    if (!bytes)
        return bytes.error();
    StoredBytes stored = std::move(**metadata);
    stored.bytes = std::move(*bytes);
    return stored;
}

}
