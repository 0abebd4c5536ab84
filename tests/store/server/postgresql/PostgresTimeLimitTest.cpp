// The service waits for its PostgreSQL database only so long: a lock another session holds,
// or a server that stops answering altogether, costs the caller a 503 it may retry (with
// Retry-After) rather than a request that never ends, nothing acknowledged is lost, and
// the service serves again once the database does. A database it cannot reach at start
// ends it with the reason.

#include "store/server/postgresql/PostgresConnection.h"

#include "support/PostgresServer.h"
#include "support/ProgramRun.h"
#include "support/SilentListener.h"
#include "support/StoreCaller.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using testsupport::PostgresServer;
using testsupport::StoreCaller;
using testsupport::StoreServer;
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

StoreServer::Options storedIn(const std::string& url)
{
    StoreServer::Options options;
    options.arguments = {"--storage", url, "--password-strength", "minimum"};
    return options;
}

// The 503 a caller may retry: the reason, a sentence, and when to ask again.
void expectRetryableRefusal(const testsupport::HttpResponse& answer, const std::string& what)
{
    EXPECT_EQ(answer.status, 503) << what << ": " << answer.body << answer.transportError;
    EXPECT_THAT(answer.json().value("code", ""), AnyOf("database_timeout", "database_unavailable")) << what;
    EXPECT_THAT(answer.json().value("message", ""), HasSubstr("please try again in a moment")) << what;
    EXPECT_EQ(answer.headers.count("retry-after") ? answer.headers.at("retry-after") : "", "1") << what;
}

std::string withParameter(const std::string& url, const std::string& parameter)
{
    return url + (url.find('?') == std::string::npos ? "?" : "&") + parameter;
}

}

// Each limit is the service's own unless the URL, the role or the database chose one; a
// command that moves a store runs without any.
TEST(PostgresTimeLimitTest, EachLimitIsTheServicesUnlessTheUrlOrTheDatabaseSetsOne)
{
    auto& server = PostgresServer::shared();
    auto plain = server.createDatabase();
    auto limitedDatabase = server.createDatabase();
    // postgresql:///NAME?host=...
    auto nameStart = limitedDatabase.find(":///") + 4;
    auto name = limitedDatabase.substr(nameStart, limitedDatabase.find('?') - nameStart);
    server.execute("ALTER DATABASE " + name + " SET lock_timeout = '2s'");
    struct Case {
        const char* name;
        std::string url;
        store::server::StatementLimits limits;
        const char* statement;
        const char* lock;
    } cases[] = {
        {"nothing set", plain, store::server::StatementLimits::service, "10s", "5s"},
        {"the URL's options", withParameter(plain, "options=-c%20statement_timeout%3D1500"),
            store::server::StatementLimits::service, "1500ms", "5s"},
        {"no limit, asked for in the URL", withParameter(plain, "options=-c%20statement_timeout%3D0"),
            store::server::StatementLimits::service, "0", "5s"},
        {"the database's setting", limitedDatabase, store::server::StatementLimits::service, "10s", "2s"},
        {"a move of a store", limitedDatabase, store::server::StatementLimits::none, "0", "0"},
    };
    for (const auto& scenario : cases) {
        auto connection = store::server::PostgresConnection::open(scenario.url, scenario.limits);
        ASSERT_TRUE(connection) << scenario.name << ": " << connection.error().message;
        auto shown = (*connection)->query("SELECT current_setting('statement_timeout'), current_setting('lock_timeout')");
        ASSERT_TRUE(shown) << scenario.name << ": " << shown.error().message;
        EXPECT_EQ(shown->text(0, 0), scenario.statement) << scenario.name;
        EXPECT_EQ(shown->text(0, 1), scenario.lock) << scenario.name;
    }
}

// A change that waits for a lock another session holds is refused once the lock limit
// passes, leaves the record as it was, and goes through once the lock is gone.
TEST(PostgresTimeLimitTest, AWriteThatWaitsForALockHeldElsewhereIsRefusedAndLeavesNothingHalfDone)
{
    auto url = PostgresServer::shared().createDatabase(PostgresServer::Contents::migrated);
    StoreServer store(storedIn(url));
    auto ana = StoreCaller::signUp(store, "ana");
    auto created = ana.create("Event", {{"title", "before"}});
    ASSERT_EQ(created.status, 201) << created.body;
    std::string id = created.json()["objectId"];

    auto holder = store::server::PostgresConnection::open(url, store::server::StatementLimits::none);
    ASSERT_TRUE(holder) << holder.error().message;
    ASSERT_TRUE((*holder)->execute("BEGIN; LOCK TABLE record IN ACCESS EXCLUSIVE MODE"));
    expectRetryableRefusal(ana.update("Event", id, {{"title", "during"}}), "a change behind a lock");
    ASSERT_TRUE((*holder)->execute("ROLLBACK"));

    auto read = ana.read("Event", id);
    ASSERT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(read.json()["fields"]["title"], "before") << "the refused change was applied";
    ASSERT_EQ(ana.update("Event", id, {{"title", "after"}}).status, 200);
    EXPECT_EQ(ana.read("Event", id).json()["fields"]["title"], "after");
}

// The whole database server stopped (SIGSTOP), as a machine that hangs: a read and a write
// are refused within the limits the URL sets, and once it goes on, so does the service,
// with every acknowledged write.
TEST(PostgresTimeLimitTest, ADatabaseThatStopsAnsweringGivesCallersARefusalAndTheServiceCarriesOnAfterIt)
{
    PostgresServer server;
    auto url = withParameter(server.createDatabase(PostgresServer::Contents::migrated),
        "connect_timeout=2&options=-c%20statement_timeout%3D1000");
    StoreServer store(storedIn(url));
    auto ana = StoreCaller::signUp(store, "ana");
    auto created = ana.create("Event", {{"title", "acknowledged"}});
    ASSERT_EQ(created.status, 201) << created.body;

    server.pause();
    expectRetryableRefusal(ana.read("Event", created.json()["objectId"]), "a read");
    expectRetryableRefusal(ana.create("Event", {{"title", "while stopped"}}), "a write");
    expectRetryableRefusal(ana.query("Event", {}), "a query");
    server.resume();

    auto read = ana.read("Event", created.json()["objectId"]);
    EXPECT_EQ(read.status, 200) << read.body << store.output();
    EXPECT_EQ(ana.create("Event", {{"title", "after"}}).status, 201);
    auto titles = ana.query("Event", {testsupport::equals("title", "acknowledged")});
    EXPECT_EQ(testsupport::objectIds(titles), std::vector<std::string>{created.json()["objectId"]});
    EXPECT_THAT(store.output(), HasSubstr("PostgreSQL did not answer in time")) << "the cause is not in the log";
}

// A database that refuses connections, one that takes them and never answers (with the
// default connect limit), and one that does not exist: the service ends at once with the
// reason instead of waiting, or serving nothing.
TEST(PostgresTimeLimitTest, AnUnreachableDatabaseAtStartEndsTheServiceWithTheReason)
{
    testsupport::SilentListener silent;
    struct Case {
        const char* name;
        std::string url;
        const char* reason;
    } cases[] = {
        {"nothing listening", "postgresql://zelvio@127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/zelvio",
            "Connection refused"},
        {"a server that never answers", "postgresql://zelvio@127.0.0.1:" + std::to_string(silent.port()) + "/zelvio",
            "timeout expired"},
        {"no such database", PostgresServer::shared().url("no_such_database"), "does not exist"},
    };
    for (const auto& scenario : cases) {
        testsupport::TemporaryFolder data;
        auto ended = testsupport::runToExit({testsupport::storeBinary().string(), "serve",
                                   "--listen", "127.0.0.1:0", "--data", data.path().string(), "--storage", scenario.url,
                                   "--application-id", StoreServer::applicationId, "--client-key", StoreServer::clientKey},
            60s);
        EXPECT_EQ(ended.status, 1) << scenario.name << ": " << ended.output;
        EXPECT_THAT(ended.output, HasSubstr("cannot connect")) << scenario.name;
        EXPECT_THAT(ended.output, HasSubstr(scenario.reason)) << scenario.name;
        EXPECT_THAT(ended.output, Not(HasSubstr("listening on"))) << scenario.name;
    }
}
