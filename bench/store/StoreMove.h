#pragma once

// StoreMove: a benchmark's SQLite store moved into a PostgreSQL database by the product's
// own command, `zelvio-store migrate`, as an operator moves one.
//
//   storebench::migrateStore(folder / "store.sqlite", postgres.createDatabase());

#include <filesystem>
#include <string>

namespace storebench {

// Runs `zelvio-store migrate` from `sqliteFile` to the (empty) database at `url` and says
// how long it took; throws std::runtime_error when it fails. `filesData`: the data folder
// whose files/ moves too (none: no files); `binary`: another zelvio-store to run (a
// benchmark's baseline), by default the one built here.
void migrateStore(const std::filesystem::path& sqliteFile, const std::string& url,
    const std::filesystem::path& filesData = {}, const std::filesystem::path& binary = {});

}
