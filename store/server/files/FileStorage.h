#pragma once

// FileStorage: uploaded files, whatever keeps them (FolderFiles: a folder beside the
// SQLite database; PostgresFiles: rows of the database itself, so that every instance
// of the service serves every file).
//
//   auto stored = files.save("image.jpg", "image/jpeg", bytes);   // Result<FileReference>
//   auto loaded = files.load(stored->id);                          // Result<StoredBytes>
//
// A file's id is 256 random bits (randomId(32)); the name it was uploaded under is a
// display string only. save() returns once the bytes and their row are committed.

#include "store/server/database/SqlSession.h"
#include "store/server/database/SqlTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server {

struct StoredBytes {
    std::string name;
    std::string contentType;
    std::string bytes;
};

class FileStorage {
public:
    virtual ~FileStorage() = default;

    // Errors: "invalid_file_name" (see isValidFileName), "file_error" (disk), "database_error".
    base::Result<FileReference> save(std::string_view name, std::string_view contentType, std::string_view bytes);
    // Errors: "not_found", "file_error", "database_error".
    base::Result<StoredBytes> load(std::string_view id);
    // Keeps a file moved from another store under its id there, with its time
    // (milliseconds since 1970). Errors: "file_error", "database_error".
    base::Result<void> keep(const std::string& id, const StoredBytes& file, std::int64_t createdAt);

    // Forgets the files of `ids`, as one step of the caller's transaction: once it commits,
    // no one can load them. Their bytes outside the database go with removeForgotten().
    static base::Result<void> forget(SqlSession& sql, const std::vector<std::string>& ids);
    // Removes what forget() left of the files outside the database, once its transaction
    // has committed. Files a crash keeps from going are no one's: the engine removes them
    // at its next start (FolderFiles::removeLeftovers).
    virtual void removeForgotten(const std::vector<std::string>& ids) { (void)ids; }

    // A display name: 1 to 255 bytes of UTF-8, no control characters, no "/" or "\",
    // not "." or "..".
    static bool isValidFileName(std::string_view name);
    static base::Error invalidFileName();
    // The table of the files' names, types, sizes and times (`stored_file`), in an
    // engine's types, with `moreColumns` (", bytes BYTEA NOT NULL"): for its schema steps.
    static std::string fileTable(const SqlTypes& types, const std::string& moreColumns = "");
    static constexpr std::size_t idBytes = 32;

protected:
    // Keeps the file under `id`; done once it is acknowledged as kept.
    virtual base::Result<void> store(const std::string& id, std::string_view name, std::string_view contentType,
        std::string_view bytes, std::int64_t createdAt) = 0;
    // The file of an id of the right shape; nullopt when there is none.
    virtual base::Result<std::optional<StoredBytes>> fetch(const std::string& id) = 0;
};

}
