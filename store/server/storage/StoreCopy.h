#pragma once

// copyStore: `zelvio-store migrate`: everything an SQLite storage holds, moved into an
// empty storage of any engine, so that a person who began on one machine keeps every
// account (logging in with the same password, and staying logged in on their devices),
// record, right and file. objectIds, file ids, and the times records were made and
// changed are kept; expired sessions and reset links are not moved.
//
//   auto copied = copyStore(source, *postgres, *importer, {.workers = 8});   // source: StoreExport of the SQLite store
//   std::printf("%zu records\n", copied->records);
//
// Refuses a target that holds anything ("target_not_empty", failedPrecondition) and then
// changes nothing. Records are written by `workers` threads at once (each record is its
// own transaction, as the service writes them). A failure stops the copy and is returned;
// the target then holds part of the store, and must be emptied before another attempt.

#include "store/server/storage/StoreExport.h"
#include "store/server/storage/StoreImport.h"

#include <functional>

namespace store::server {

struct CopyOptions {
    int workers = 8;
    // Called now and then from the copying thread with the records copied so far.
    std::function<void(std::size_t records)> progress;
};

base::Result<ExportedCounts> copyStore(StoreExport& source, Storage& to, StoreImport& importer,
    const CopyOptions& options = {});

}
