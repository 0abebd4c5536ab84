#pragma once

// SqliteFiles: the FileStorage of the SQLite storage: uploaded files, each kept under the
// data folder as files/<id>, where id is 256 random bits (randomId(32)). The name a file
// was uploaded under is kept in the database as a display string only and never used as
// a path.
//
// A file is written to a temporary name, synced, renamed into place, and only then
// recorded in the database: an acknowledged upload survives a crash, and a crash before
// the acknowledgement leaves at most a hidden temporary file or a file with no row,
// which removeLeftovers() clears at the next start.
//
//   SqliteFiles files(database, dataFolder / "files");
//   auto stored = files.save("image.jpg", "image/jpeg", bytes);   // Result<FileReference>
//   auto loaded = files.load(stored->id);                          // Result<StoredBytes>

#include "store/server/files/FileStorage.h"
#include "store/server/sqlite/SqliteDatabase.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server {

class SqliteFiles : public FileStorage {
public:
    SqliteFiles(SqliteDatabase& database, std::filesystem::path folder);

    // Removes what a crash can leave in the folder: hidden temporary files and files no
    // database row names. Every acknowledged file has a row, so none of them goes. Call
    // it once the database is migrated and before requests are served (an upload in
    // flight is such a file for a moment). Errors: "file_error", "database_error".
    base::Result<void> removeLeftovers();

    base::Result<FileReference> save(std::string_view name, std::string_view contentType,
        std::string_view bytes) override;
    base::Result<StoredBytes> load(std::string_view id) override;

private:
    base::Result<bool> hasRow(const std::string& id);

    SqliteDatabase& m_database;
    std::filesystem::path m_folder;
};

}
