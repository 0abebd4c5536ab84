// The service as one object: what its parts do while it shuts down.

#include "store/server/StoreService.h"
#include "store/server/sqlite/SqliteDatabase.h"

#include "support/HttpClient.h"
#include "support/SilentListener.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using namespace store::server;

namespace {

ServiceSettings settingsFor(const std::filesystem::path& folder, const std::string& smtpUrl)
{
    ServiceSettings settings;
    settings.port = 0;
    settings.dataFolder = folder;
    settings.keys = {testsupport::StoreServer::applicationId, testsupport::StoreServer::clientKey};
    settings.smtpUrl = smtpUrl;
    settings.threads = 2;
    return settings;
}

std::int64_t resetLinkCount(const std::filesystem::path& databaseFile)
{
    auto database = SqliteDatabase::open(databaseFile);
    EXPECT_TRUE(database) << database.error().message;
    auto count = (*database)->read([](SqliteConnection& sql) -> base::Result<std::int64_t> {
        auto statement = sql.prepare("SELECT count(*) FROM password_reset");
        auto row = statement.step();
        if (!row)
            return row.error();
        return statement.integer(0);
    });
    EXPECT_TRUE(count) << count.error().message;
    return count ? *count : -1;
}

}

TEST(StoreServiceTest, ShuttingDownSendsTheQueuedResetMailsWhileTheirSettingsStillExist)
{
    constexpr int requests = 5;
    testsupport::TemporaryFolder folder;
    // A mail server that never greets: each delivery waits on it until the test hangs up.
    testsupport::SilentListener mailServer;
    auto settings = settingsFor(folder.path(), "smtp://127.0.0.1:" + std::to_string(mailServer.port()));
    // Every request asks for the same address, past the default limit per address.
    settings.accountOptions.resetRequestsPerAccount = requests;
    auto started = StoreService::start(std::move(settings));
    ASSERT_TRUE(started) << started.error().message;
    std::unique_ptr<StoreService> service = std::move(*started);
    std::string baseUrl = "http://127.0.0.1:" + std::to_string(service->port());

    testsupport::HttpClient http(baseUrl);
    http.setHeader("X-Zelvio-Application-Id", testsupport::StoreServer::applicationId);
    http.setHeader("X-Zelvio-Client-Key", testsupport::StoreServer::clientKey);
    auto signedUp = http.post("/users", R"({"username": "lola", "password": "pw lola", "email": "lola@example.com"})");
    ASSERT_EQ(signedUp.status, 201) << signedUp.body;
    for (int i = 0; i < requests; ++i)
        ASSERT_EQ(http.post("/requestPasswordReset", R"({"email": "lola@example.com"})").status, 200);
    // The first mail is being delivered; the other requests wait in the mail queue.
    ASSERT_TRUE(mailServer.hasConnection(20s));

    std::atomic<bool> gone = false;
    std::thread shutdown([&] {
        service.reset();
        gone = true;
    });
    // Hanging up only once the service has stopped taking requests leaves the waiting mails
    // to the shutdown, which sends them one by one.
    testsupport::HttpClient probe(baseUrl);
    while (probe.get("/health").status != 0)
        std::this_thread::yield();
    while (!gone)
        if (mailServer.hasConnection(50ms))
            mailServer.hangUp();
    shutdown.join();

    EXPECT_EQ(resetLinkCount(folder.path() / "store.sqlite"), requests) << "every waiting request made its link";
}
