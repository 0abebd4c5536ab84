/*
 * Picks the storage engine from the prefix of a location and hides the choice behind Storage and
 * StoreImport. checkStorageLocation() is used both when the flag is parsed and again by
 * openStorage(), whose code after the check relies on the location being one of the two kinds.
 */
#include "store/server/StorageEngines.h"

#include "store/server/postgresql/PostgresImport.h"
#include "store/server/postgresql/PostgresStorage.h"
#include "store/server/sqlite/SqliteStorage.h"

namespace store::server {

namespace {

constexpr std::string_view sqlitePrefix = "sqlite:";

bool isPostgresLocation(std::string_view location)
{
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

}

base::Result<void> checkStorageLocation(std::string_view location)
{
    // The size check refuses a bare "sqlite:" with no path. For PostgreSQL only the prefix is
    // looked at here; the rest is left to opening it.
    bool sqlite = location.starts_with(sqlitePrefix) && location.size() > sqlitePrefix.size();
    if (sqlite || isPostgresLocation(location))
        return {};
    return base::Error{base::ErrorCode::invalidArgument, "invalid_storage",
        "--storage takes sqlite:PATH or postgresql://[USER@]HOST[:PORT]/DATABASE"};
}

base::Result<std::unique_ptr<Storage>> openStorage(std::string_view location, const std::filesystem::path& dataFolder,
    StatementLimits limits, const WalSettings& wal)
{
    if (auto checked = checkStorageLocation(location); !checked)
        return checked.error();
    if (isPostgresLocation(location)) {
        auto opened = PostgresStorage::open(std::string(location), limits);
        if (!opened)
            return opened.error();
        return std::unique_ptr<Storage>(std::move(*opened));
    }
    // Anything not PostgreSQL is SQLite by now, so cutting the 7 characters of the prefix is
    // valid: "sqlite:/srv/store.sqlite" opens "/srv/store.sqlite".
    auto opened = SqliteStorage::open(std::string(location.substr(sqlitePrefix.size())), dataFolder / "files", wal);
    if (!opened)
        return opened.error();
    return std::unique_ptr<Storage>(std::move(*opened));
}

std::unique_ptr<StoreImport> importerFor(Storage& storage)
{
    // The engine is recognised by the object's real type, as the location is not at hand here; any
    // other storage gets the general StoreImport.
    if (auto* postgres = dynamic_cast<PostgresStorage*>(&storage))
        return std::make_unique<PostgresImport>(*postgres);
    return std::make_unique<StoreImport>(storage);
}

}
