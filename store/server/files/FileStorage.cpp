/*
 * Holds the checks that come before an engine's store() and fetch(). save() refuses a bad name and
 * makes a fresh id, and load() looks only for ids of the right shape. keep() passes the id, name
 * and time it is given straight on to store().
 */
#include "store/server/files/FileStorage.h"

#include "store/server/database/RandomId.h"
#include "store/server/database/WallClock.h"

#include "store/common/Names.h"

namespace store::server {

bool FileStorage::isValidFileName(std::string_view name)
{
    // size() counts bytes, so 128 two-byte letters (256 bytes) are too long.
    if (name.empty() || name.size() > 255 || name == "." || name == ".." || !isValidUtf8(name))
        return false;
    // Unsigned, because a signed char would make UTF-8 bytes from 0x80 up negative and so refuse
    // them as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

base::Result<FileReference> FileStorage::save(std::string_view name, std::string_view contentType, std::string_view bytes)
{
    if (!isValidFileName(name))
        return invalidFileName();
    FileReference reference{std::string(name), randomId(idBytes)};
    if (auto stored = store(reference.id, reference.name, contentType, bytes, nowMilliseconds()); !stored)
        return stored.error();
    return reference;
}

base::Result<StoredBytes> FileStorage::load(std::string_view id)
{
    base::Error notFound{base::ErrorCode::notFound, "not_found", "The file does not exist."};
    if (!looksLikeRandomId(id, idBytes))
        return notFound;
    auto fetched = fetch(std::string(id));
    if (!fetched)
        return fetched.error();
    // The outer result says whether the lookup worked, the inner optional whether there is such a
    // file.
    if (!*fetched)
        return notFound;
    return std::move(**fetched);
}

base::Result<void> FileStorage::keep(const std::string& id, const StoredBytes& file, std::int64_t createdAt)
{
    return store(id, file.name, file.contentType, file.bytes, createdAt);
}

base::Result<void> FileStorage::forget(SqlSession& sql, const std::vector<std::string>& ids)
{
    // Stops at the first failure; the deletes already made are undone only if the caller rolls
    // back.
    for (const auto& id : ids)
        if (auto done = sql.run("DELETE FROM stored_file WHERE id = ?", {id}); !done)
            return done.error();
    return {};
}

base::Error FileStorage::invalidFileName()
{
    return {base::ErrorCode::invalidArgument, "invalid_file_name",
        "A file name is 1 to 255 characters, not \".\" or \"..\", without \"/\", \"\\\" or control characters."};
}

std::string FileStorage::fileTable(const SqlTypes& types, const std::string& moreColumns)
{
    // moreColumns follows the last column directly, so it must begin with its own comma.
    std::string integer = types.integer;
    return "CREATE TABLE stored_file (id " + std::string(types.key) + " PRIMARY KEY, name TEXT NOT NULL,"
        " content_type TEXT NOT NULL, size " + integer + " NOT NULL, created_at " + integer + " NOT NULL" + moreColumns + ");";
}

}
