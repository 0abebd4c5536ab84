// A store on PostgreSQL is backed up with PostgreSQL's own tools, as docs/deploy.md says:
// pg_dump of the serving database while 32 callers write to it, pg_restore into an empty
// database, and a service on that one holds every write acknowledged before the dump
// began, photos included (they are rows of the database), and refused no writer meanwhile.

#include "support/PostgresServer.h"
#include "support/ProgramRun.h"
#include "support/StoreServer.h"
#include "support/StoreWriters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::PostgresServer;
using testsupport::StoreServer;

namespace {

StoreServer::Options storedIn(const std::string& url)
{
    StoreServer::Options options;
    options.arguments = {"--storage", url};
    return options;
}

}

TEST(PostgresBackupTest, ADumpTakenUnderWritersRestoresEveryWriteAcknowledgedBeforeItBegan)
{
    auto& postgres = PostgresServer::shared();
    auto served = postgres.createDatabase(PostgresServer::Contents::migrated);
    StoreServer store(storedIn(served));
    testsupport::StoreWriters writers(store, 32);
    ASSERT_TRUE(writers.waitForAcknowledged(1000, 120s)) << writers.acknowledgedCount() << " writes in two minutes";

    testsupport::TemporaryFolder folder;
    auto dump = folder.path() / "zelvio.dump";
    auto before = writers.acknowledged();
    auto dumped = testsupport::runToExit({PostgresServer::program("pg_dump").string(), "--format=custom",
                                             "--file=" + dump.string(), "--dbname=" + served},
        120s);
    ASSERT_EQ(dumped.status, 0) << dumped.output;
    ASSERT_TRUE(writers.waitForAcknowledged(writers.acknowledgedCount() + 100, 60s));
    writers.stop();
    EXPECT_EQ(writers.refusals(), 0u) << "writes were refused while the dump ran";

    auto target = postgres.createDatabase(PostgresServer::Contents::empty);
    auto restored = testsupport::runToExit({PostgresServer::program("pg_restore").string(), "--no-owner",
                                               "--exit-on-error", "--dbname=" + target, dump.string()},
        120s);
    ASSERT_EQ(restored.status, 0) << restored.output;
    StoreServer restoredStore(storedIn(target));
    testsupport::expectEveryWriteIn(restoredStore, before);
}
