#pragma once

// StoreImport: what a storage needs beyond its Storage interface to take in a store moved
// from another (`zelvio-store migrate`): to say whether it is still empty, to keep files
// under the ids records refer to them by, to give records the times they were made and
// changed at, and the engine's own steps around a bulk load. Records, accounts and
// sessions themselves go in through the Storage interface, as the service writes them.
//
//   auto importer = importerFor(*target);   // StorageEngines.h
//   if (!*(*importer)->isEmpty()) ...refuse...
//   (*importer)->addFile(file);
//   target->records().create(record.className, record.fields, record.rights, record.objectId);
//   (*importer)->setRecordTimes({{record.objectId, record.createdAt, record.updatedAt}});
//
// Written once over the storage's Database; an engine may add its bulk-load steps
// (PostgresImport). Errors: "database_error", "file_error".

#include "store/server/storage/Storage.h"
#include "store/server/storage/StoreContents.h"

#include <cstdint>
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
    explicit StoreImport(Storage& storage) : m_storage(storage) {}
    virtual ~StoreImport() = default;
    StoreImport(const StoreImport&) = delete;
    StoreImport& operator=(const StoreImport&) = delete;

    // No account, record or file is stored yet.
    base::Result<bool> isEmpty();
    // Before anything is copied: what the engine does ahead of a bulk load.
    virtual base::Result<void> start() { return {}; }
    // Keeps the file under its id, with its name, type, bytes and time.
    base::Result<void> addFile(const ExportedFile& file);
    // Gives records created through the storage's RecordTable their times, many in one
    // statement.
    base::Result<void> setRecordTimes(const std::vector<RecordTimes>& records);
    // Once everything is in: what the engine does after a bulk load, so that the first
    // queries of the moved store find their statistics in place (the record table's).
    virtual base::Result<void> finish() { return m_storage.records().refreshStatistics(); }

protected:
    Storage& m_storage;
};

}
