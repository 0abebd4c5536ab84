// One data folder, one service: a second `serve` on a folder a service holds is refused at
// once, with the holder's process id, before it opens anything; a service that was killed
// leaves nothing behind that keeps the next one out.

#include "support/HttpClient.h"
#include "support/ProgramRun.h"
#include "support/StoreCaller.h"
#include "support/StoreServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::StoreServer;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(DataFolderTest, ASecondServiceOnTheSameDataFolderIsRefusedAndTheFirstServesOn)
{
    StoreServer store;
    testsupport::StoreCaller caller(store);
    ASSERT_EQ(caller.create("Event", {{"title", "Before"}}).status, 201);

    auto second = testsupport::runToExit({testsupport::storeBinary().string(), "serve", "--listen", "127.0.0.1:0",
                                             "--data", (store.dataFolder() / "data").string(), "--application-id",
                                             StoreServer::applicationId, "--client-key", StoreServer::clientKey},
        30s);
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_THAT(second.output, HasSubstr("is in use by a running zelvio-store (process " + std::to_string(store.pid()) + ")"));
    EXPECT_THAT(second.output, Not(HasSubstr("listening on")));

    EXPECT_EQ(caller.create("Event", {{"title", "After"}}).status, 201) << "the first service stopped serving";
    // A kill -9 leaves the lock file, but the lock went with the process.
    store.kill();
    store.start();
    testsupport::StoreCaller restarted(store);
    EXPECT_EQ(testsupport::objectIds(restarted.query("Event", {})).size(), 2u);
}
