#include "store/server/StoreImport.h"

#include "store/server/PostgresImport.h"
#include "store/server/SqliteImport.h"

namespace store::server {

base::Result<std::unique_ptr<StoreImport>> importerFor(Storage& storage, const std::filesystem::path& dataFolder)
{
    if (auto* sqlite = dynamic_cast<SqliteStorage*>(&storage))
        return std::unique_ptr<StoreImport>(std::make_unique<SqliteImport>(*sqlite, dataFolder / "files"));
    if (auto* postgres = dynamic_cast<PostgresStorage*>(&storage))
        return std::unique_ptr<StoreImport>(std::make_unique<PostgresImport>(*postgres));
    return base::Error{base::ErrorCode::invalidArgument, "invalid_storage",
        "A store cannot be moved into " + storage.description() + "."};
}

}
