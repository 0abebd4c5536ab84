/*
 * Builds one shell command for the migration, runs it to its end and prints the elapsed time.
 */
#include "store/StoreMove.h"

#include "support/TestPaths.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace storebench {

void migrateStore(const std::filesystem::path& sqliteFile, const std::string& url,
    const std::filesystem::path& filesData, const std::filesystem::path& binary)
{
    auto start = std::chrono::steady_clock::now();
    // An empty data folder leaves the --from-data option out altogether. Only standard output is
    // discarded, so error messages still appear.
    std::string command = (binary.empty() ? testsupport::binaryDir() / "store" / "server" / "zelvio-store" : binary).string()
        + " migrate --workers 12 --from 'sqlite:" + sqliteFile.string() + "'"
        + (filesData.empty() ? "" : " --from-data '" + filesData.string() + "'") + " --to '" + url + "' > /dev/null";
    // std::system waits for the command, so the time covers the whole move; a nonzero status
    // throws before any time is printed.
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("zelvio-store migrate failed");
    std::printf("  moved into PostgreSQL by zelvio-store migrate in %.1f s\n",
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}
