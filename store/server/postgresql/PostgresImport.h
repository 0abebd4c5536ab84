#pragma once

// PostgresImport: StoreImport for a PostgreSQL storage, the usual target of
// `zelvio-store migrate`: the search indexes take the load in bulk.

#include "store/server/postgresql/PostgresStorage.h"
#include "store/server/storage/StoreImport.h"

namespace store::server {

class PostgresImport : public StoreImport {
public:
    explicit PostgresImport(PostgresStorage& storage) : StoreImport(storage), m_postgres(storage) {}

    // The search indexes gather new entries in a pending list during the load, merged in
    // large batches, rather than taking each row at once from many writers.
    base::Result<void> start() override;
    // The search indexes' pending lists merged and switched off again (PostgresRecordDialect.h),
    // then VACUUM (ANALYZE): statistics, and the visibility map that lets reads skip rows'
    // visibility checks, made once rather than by the first queries.
    base::Result<void> finish() override;

private:
    PostgresStorage& m_postgres;
};

}
