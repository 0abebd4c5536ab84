#pragma once

// What a store holds, as `zelvio-store migrate` carries it from one storage to another
// (StoreExport reads it, StoreImport and the Storage interface write it): records of
// every class with their objectIds, times and rights; files with their ids and bytes;
// and how many of each there are.

#include "store/server/files/FileStorage.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"

namespace store::server {

struct ExportedRecord {
    std::string className;
    std::string objectId;
    std::int64_t createdAt = 0; // milliseconds since 1970
    std::int64_t updatedAt = 0;
    FieldMap fields;
    AccessRights rights;
};

struct ExportedFile {
    std::string id;
    std::int64_t createdAt = 0;
    StoredBytes stored;
};

struct ExportedCounts {
    std::size_t accounts = 0;
    std::size_t sessions = 0;
    std::size_t records = 0;
    std::size_t files = 0;
};

}
