#pragma once

// StoreExport: everything a storage holds, read back for `zelvio-store migrate`: files
// (with their ids and bytes), accounts (with their password hashes), their live sessions
// (digests only, as kept), and records of every class, internal ones included, with
// their objectIds, times and rights. Reads run on the storage's database and never
// change it; files are read through the storage.
//
//   StoreExport source(*sqlite);
//   auto done = source.forEachRecord([&](const ExportedRecord& record) -> base::Result<void> { ... });
//
// A callback's error stops the walk and is returned. Errors: "database_error",
// "file_error", and "invalid_stored_value" for a row that cannot be read back.

#include "store/server/accounts/AccountStore.h"
#include "store/server/files/FileStorage.h"
#include "store/server/storage/Storage.h"
#include "store/server/storage/StoreContents.h"

#include <cstdint>
#include <functional>
#include <string>

#include "base/Result.h"
#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"

namespace store::server {

class StoreExport {
public:
    explicit StoreExport(Storage& storage) : m_storage(storage) {}

    base::Result<ExportedCounts> counts();
    base::Result<void> forEachFile(const std::function<base::Result<void>(const ExportedFile&)>& visit);
    // Each account with its live sessions (expired ones are not moved).
    base::Result<void> forEachAccount(
        const std::function<base::Result<void>(const Account&, const std::vector<SessionGrant>&)>& visit);
    // In the order they were made.
    base::Result<void> forEachRecord(const std::function<base::Result<void>(const ExportedRecord&)>& visit);

private:
    Storage& m_storage;
};

}
