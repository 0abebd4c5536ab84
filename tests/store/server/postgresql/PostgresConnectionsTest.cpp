// The service's PostgreSQL connections never wait inside a transaction between two uses: a
// transaction left open would hold back vacuum (every row deleted or changed since it
// began stays) for as long as its connection idles in the pool.

#include "store/server/postgresql/PostgresPool.h"

#include "support/PostgresServer.h"
#include "support/StoreCaller.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"

using namespace store::server;
using testsupport::StoreCaller;
using testsupport::StoreServer;

namespace {

// Connections to the database at `url` (but the asking one) inside a transaction now.
std::int64_t inTransaction(const std::string& url)
{
    auto connection = PostgresConnection::open(url);
    EXPECT_TRUE(connection) << connection.error().message;
    auto rows = (*connection)->query("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND pid <> pg_backend_pid() AND state LIKE 'idle in transaction%'");
    EXPECT_TRUE(rows) << rows.error().message;
    return rows->integer(0, 0);
}

// One round of what a caller does that takes a transaction on the service's side, the
// ways that fail and roll back included: `owner` creates, changes and queries an event,
// `guest` joins and leaves it, tries to change it, and logs in once wrongly and once right.
void round(StoreCaller& owner, StoreCaller& guest, const std::string& guestName, int index)
{
    auto created = owner.create("Event", {{"title", "event " + std::to_string(index)}, {"location", "Girona"},
        {"category", "Music"}, {"isPrivate", false}}, owner.defaultAcl());
    ASSERT_EQ(created.status, 201) << created.body;
    std::string id = created.json()["objectId"];
    auto joined = guest.create("JoinEvent", {{"userId", guest.userId()}, {"eventId", id}}, guest.defaultAcl());
    ASSERT_EQ(joined.status, 201) << joined.body;
    EXPECT_EQ(owner.update("Event", id, {{"title", "changed"}, {"rank", index}}).status, 200);
    EXPECT_EQ(guest.update("Event", id, {{"title", "not theirs"}}).status, 403);
    EXPECT_EQ(guest.remove("JoinEvent", joined.json()["objectId"]).status, 200);
    EXPECT_EQ(owner.query("Event", {testsupport::containsText("location", "Giro")}).status, 200);
    auto login = [&](const std::string& password) {
        return guest.http().post("/login", nlohmann::json{{"username", guestName}, {"password", password}}.dump()).status;
    };
    EXPECT_EQ(login("not the password"), 401);
    EXPECT_EQ(login("correct horse " + guestName), 200);
}

}

TEST(PostgresConnectionsTest, AConnectionComesBackOutsideTheTransactionItsUserLeftOpen)
{
    base::LogCapture log;
    auto url = testsupport::PostgresServer::shared().createDatabase();
    auto pool = PostgresPool::open(url, 1);
    ASSERT_TRUE(pool) << pool.error().message;
    auto left = (*pool)->use([](PostgresConnection& pg) -> base::Result<void> {
        if (auto begun = pg.execute("BEGIN"); !begun)
            return begun;
        return pg.execute("CREATE TABLE left_open (x INTEGER)");
    });
    ASSERT_TRUE(left) << left.error().message;
    EXPECT_EQ(inTransaction(url), 0);
    auto table = (*pool)->use([](PostgresConnection& pg) { return pg.query("SELECT to_regclass('left_open') IS NULL"); });
    ASSERT_TRUE(table) << table.error().message;
    EXPECT_EQ(table->text(0, 0), "t") << "what the transaction left undone is undone";
    EXPECT_TRUE(log.contains("zelvio-store: a PostgreSQL connection came back inside a transaction; it was rolled back"));
}

TEST(PostgresConnectionsTest, AfterLoadOfEveryKindNoConnectionOfTheServiceIsLeftInATransaction)
{
    auto url = testsupport::PostgresServer::shared().createDatabase();
    StoreServer::Options options;
    options.arguments = {"--storage", url, "--password-strength", "minimum", "--login-failures-per-account", "1000",
        "--login-failures-per-address", "1000"};
    StoreServer store(options);
    constexpr int callers = 6;
    constexpr int rounds = 15;
    std::vector<StoreCaller> owners, guests;
    for (int i = 0; i < callers; ++i) {
        owners.push_back(StoreCaller::signUp(store, "owner" + std::to_string(i)));
        guests.push_back(StoreCaller::signUp(store, "guest" + std::to_string(i)));
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < callers; ++i)
        threads.emplace_back([&, i] {
            for (int r = 0; r < rounds; ++r)
                round(owners[i], guests[i], "guest" + std::to_string(i), r);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(inTransaction(url), 0) << "every request answered: no connection should be inside a transaction";
}
