/*
 * Opens databases in temporary folders and checks that failures come back as errors, whether the
 * path cannot be opened or the file turns out not to be a database. A working database is then
 * written through run() and tried through read(), which must refuse a write.
 */
#include "store/server/Database.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace store::server;

TEST(DatabaseTest, AFileThatCannotBeOpenedIsAnErrorAndNothingIsClosedTwice)
{
    testsupport::TemporaryFolder folder;
    for (const auto& file : {folder.path() / "missing folder" / "store.sqlite", folder.path()}) {
        auto database = Database::open(file);
        ASSERT_FALSE(database) << file;
        EXPECT_EQ(database.error().code, base::ErrorCode::internal) << file;
        EXPECT_FALSE(database.error().message.empty()) << file;
    }
}

TEST(DatabaseTest, AFileThatIsNoDatabaseIsAnErrorAfterItsConnectionOpened)
{
    testsupport::TemporaryFolder folder;
    auto file = folder.path() / "store.sqlite";
    // SQLite reads the header only when the file is first used, so opening the connection succeeds
    // and a later step has to fail.
    std::ofstream(file) << std::string(4096, 'x');
    auto database = Database::open(file);
    ASSERT_FALSE(database);
    EXPECT_EQ(database.error().reason, "database_error");
}

TEST(DatabaseTest, AnOpenedDatabaseRunsWorkOnItsWriterAndReaders)
{
    testsupport::TemporaryFolder folder;
    auto database = Database::open(folder.path() / "store.sqlite");
    ASSERT_TRUE(database) << database.error().message;
    auto written = (*database)->run([](SqlConnection& sql) { return sql.execute("CREATE TABLE t (x INTEGER)"); });
    ASSERT_TRUE(written) << written.error().message;
    // The table was created just above, so the insert can fail only because this connection
    // refuses writes.
    auto refused = (*database)->read([](SqlConnection& sql) { return sql.execute("INSERT INTO t VALUES (1)"); });
    EXPECT_FALSE(refused) << "a reader refuses writes";
}
