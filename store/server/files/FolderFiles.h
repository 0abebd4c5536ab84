#pragma once

// FolderFiles: uploaded files kept in a folder, each as FOLDER/<id>, where id is 256
// random bits (randomId(32)), with a row of `stored_file` in the store's database (its
// name, type, size and time); the SQLite storage keeps its files so, under its data
// folder. The name a file was uploaded under is kept as a display string only and never
// used as a path.
//
// A file is written to a temporary name, synced, renamed into place, and only then
// recorded in the database: an acknowledged upload survives a crash, and a crash before
// the acknowledgement leaves at most a hidden temporary file or a file with no row,
// which removeLeftovers() clears at the next start.
//
//   FolderFiles files(database, dataFolder / "files");
//   auto stored = files.save("image.jpg", "image/jpeg", bytes);   // Result<FileReference>
//   auto loaded = files.load(stored->id);                          // Result<StoredBytes>

#include "store/server/database/Database.h"
#include "store/server/files/FileStorage.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server {

class FolderFiles : public FileStorage {
public:
    FolderFiles(Database& database, std::filesystem::path folder);

    // Removes what a crash can leave in the folder: hidden temporary files and files no
    // database row names. Every acknowledged file has a row, so none of them goes. Call
    // it once the database is migrated and before requests are served (an upload in
    // flight is such a file for a moment). Errors: "file_error", "database_error".
    base::Result<void> removeLeftovers();
    void removeForgotten(const std::vector<std::string>& ids) override;

protected:
    // The bytes on disk first (synced, renamed into place), then the row that names them.
    base::Result<void> store(const std::string& id, std::string_view name, std::string_view contentType,
        std::string_view bytes, std::int64_t createdAt) override;
    base::Result<std::optional<StoredBytes>> fetch(const std::string& id) override;

private:
    base::Result<bool> isRecorded(const std::string& id);

    Database& m_database;
    std::filesystem::path m_folder;
};

}
