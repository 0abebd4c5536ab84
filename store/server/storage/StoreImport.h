#pragma once

// StoreImport: what a storage needs beyond its Storage interface to take in a store moved
// from another (`zelvio-store migrate`): to say whether it is still empty, to keep files
// under the ids records refer to them by, and to give records the times they were made
// and changed at. Records, accounts and sessions themselves go in through the Storage
// interface, as the service writes them.
//
//   auto importer = importerFor(*target, location, dataFolder);   // StorageEngines.h
//   if (!*(*importer)->isEmpty()) ...refuse...
//   (*importer)->addFile(file);
//   target->records().create(record.className, record.fields, record.rights, record.objectId);
//   (*importer)->setRecordTimes({{record.objectId, record.createdAt, record.updatedAt}});
//
// Errors: "database_error", "file_error".

#include "store/server/storage/Storage.h"
#include "store/server/storage/StoreContents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"

namespace store::server {

struct RecordTimes {
    std::string objectId;
    std::int64_t createdAt = 0; // milliseconds since 1970
    std::int64_t updatedAt = 0;
};

class StoreImport {
public:
    virtual ~StoreImport() = default;

    // No account, record or file is stored yet.
    virtual base::Result<bool> isEmpty() = 0;
    // Before anything is copied: what the engine does ahead of a bulk load.
    virtual base::Result<void> start() { return {}; }
    // Keeps the file under its id, with its name, type, bytes and time.
    virtual base::Result<void> addFile(const ExportedFile& file) = 0;
    // Gives records created through the storage's RecordTable their times, many in one
    // transaction.
    virtual base::Result<void> setRecordTimes(const std::vector<RecordTimes>& records) = 0;
    // Once everything is in: what the engine does after a bulk load, so that the first
    // queries of the moved store find their statistics in place.
    virtual base::Result<void> finish() = 0;
};


}
