/*
 * Checks how SqliteDatabase reports failure and separates its connections: open returns an error
 * instead of a database for an unusable path or file, while an opened one runs writes through run
 * and refuses them through read.
 */
#include "store/server/sqlite/SqliteDatabase.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace store::server;

TEST(SqliteDatabaseTest, AFileThatCannotBeOpenedIsAnErrorAndNothingIsClosedTwice)
{
    testsupport::TemporaryFolder folder;
    // The first path lies in a folder that doesn't exist, and the second is itself a folder.
    for (const auto& file : {folder.path() / "missing folder" / "store.sqlite", folder.path()}) {
        auto database = SqliteDatabase::open(file);
        ASSERT_FALSE(database) << file;
        EXPECT_EQ(database.error().code, base::ErrorCode::internal) << file;
        EXPECT_FALSE(database.error().message.empty()) << file;
    }
}

TEST(SqliteDatabaseTest, AFileThatIsNoDatabaseIsAnErrorAfterItsConnectionOpened)
{
    testsupport::TemporaryFolder folder;
    auto file = folder.path() / "store.sqlite";
    // SQLite reads the header only when the file is first used, so these bytes are noticed after
    // sqlite3_open has succeeded.
    std::ofstream(file) << std::string(4096, 'x');
    auto database = SqliteDatabase::open(file);
    ASSERT_FALSE(database);
    EXPECT_EQ(database.error().reason, "database_error");
}

TEST(SqliteDatabaseTest, AnOpenedDatabaseRunsWorkOnItsWriterAndReaders)
{
    testsupport::TemporaryFolder folder;
    auto database = SqliteDatabase::open(folder.path() / "store.sqlite");
    ASSERT_TRUE(database) << database.error().message;
    auto written = (*database)->run([](SqliteConnection& sql) { return sql.execute("CREATE TABLE t (x INTEGER)"); });
    ASSERT_TRUE(written) << written.error().message;
    // The table exists by now, so a missing table can't be why the insert fails.
    auto refused = (*database)->read([](SqliteConnection& sql) { return sql.execute("INSERT INTO t VALUES (1)"); });
    EXPECT_FALSE(refused) << "a reader refuses writes";
}
