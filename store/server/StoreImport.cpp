/*
 * Chooses the importer by the concrete type of the opened storage. For SQLite the importer gets a
 * second Database on the same file, while for PostgreSQL it works on the open storage itself.
 */
#include "store/server/StoreImport.h"

#include "store/server/PostgresImport.h"
#include "store/server/SqliteImport.h"
#include "store/server/SqliteStorage.h"

namespace store::server {

base::Result<std::unique_ptr<StoreImport>> importerFor(Storage& storage, std::string_view location,
    const std::filesystem::path& dataFolder)
{
    constexpr std::string_view sqlitePrefix = "sqlite:";
    // The prefix is checked as well as the type, because the path is cut out of location below.
    if (dynamic_cast<SqliteStorage*>(&storage) && location.starts_with(sqlitePrefix)) {
        auto database = Database::open(std::string(location.substr(sqlitePrefix.size())));
        if (!database)
            return database.error();
        return std::unique_ptr<StoreImport>(std::make_unique<SqliteImport>(std::move(*database), dataFolder / "files"));
    }
    if (auto* postgres = dynamic_cast<PostgresStorage*>(&storage))
        return std::unique_ptr<StoreImport>(std::make_unique<PostgresImport>(*postgres));
    return base::Error{base::ErrorCode::invalidArgument, "invalid_storage",
        "A store cannot be moved into " + storage.description() + "."};
}

}
