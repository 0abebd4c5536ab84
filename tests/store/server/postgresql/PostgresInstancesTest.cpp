// Several instances of the service on one PostgreSQL database are one store: a session,
// a file, a new field or a reset link that one instance took in, another serves, and the
// log-in limit counts the attempts made on all of them.

#include "support/HttpClient.h"
#include "support/Polling.h"
#include "support/PostgresServer.h"
#include "support/SmtpServer.h"
#include "support/StoreCaller.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>

using testsupport::HttpClient;
using testsupport::StoreCaller;
using testsupport::StoreServer;
using namespace std::chrono_literals;

namespace {

// A caller of `store` that presents `session` (taken in by another instance).
std::unique_ptr<HttpClient> withSession(const StoreServer& store, const std::string& session)
{
    auto client = std::make_unique<HttpClient>(store.baseUrl());
    store.authorize(*client);
    client->setHeader("X-Zelvio-Session", session);
    return client;
}

// Logs in with a new caller each time and hands back the bare response, so that tests can expect
// 401 and 429 as well as 200.
testsupport::HttpResponse logIn(const StoreServer& store, const std::string& username, const std::string& password)
{
    StoreCaller anonymous(store);
    return anonymous.http().post("/login", nlohmann::json{{"username", username}, {"password", password}}.dump());
}

// Each test gets a database and a mail server of its own. Every service started with sharing() is
// pointed at both, which makes them instances of one store.
class PostgresInstancesTest : public testing::Test {
protected:
    // `more` follows the common arguments; the log-in test uses it to give both instances the same
    // limit.
    StoreServer::Options sharing(std::vector<std::string> more = {}) const
    {
        StoreServer::Options options;
        options.arguments = {"--storage", database, "--smtp-url", smtp.url()};
        options.arguments.insert(options.arguments.end(), more.begin(), more.end());
        return options;
    }

    std::string database = testsupport::PostgresServer::shared().createDatabase();
    // Fixture members outlive the locals of a test body, so the mail server is still there while
    // the services stop.
    testsupport::SmtpServer smtp;
};

}

// Takes everything in through the first instance and asks the second for it, then turns round: the
// log-out goes to the second and is checked on the first.
TEST_F(PostgresInstancesTest, SessionsFilesAndNewFieldsTakenInByOneInstanceAreServedByAnother)
{
    StoreServer first(sharing());
    StoreServer second(sharing());
    auto ana = StoreCaller::signUp(first, "ana");
    auto onSecond = withSession(second, ana.sessionToken());
    auto me = onSecond->get("/users/me");
    ASSERT_EQ(me.status, 200) << me.body;
    EXPECT_EQ(me.json()["username"], "ana");

    // The length is given because the fifth of the 10 bytes is a NUL, where a plain C string would
    // end; the download must match beyond it.
    auto uploaded = ana.http().post("/files/poster.png", std::string("\x89PNG\0bytes", 10), "image/png");
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    auto downloaded = onSecond->get("/files/" + uploaded.json()["id"].get<std::string>());
    EXPECT_EQ(downloaded.status, 200);
    EXPECT_EQ(downloaded.body, std::string("\x89PNG\0bytes", 10));

    // The second instance knows the class without the field the first then adds.
    ASSERT_EQ(ana.create("Poster", {{"title", "old"}}).status, 201);
    auto onSecondCaller = StoreCaller(second);
    // Makes the second instance meet the class while it has only a title. Without this query it
    // would first see the class with rank already there, and the checks below would say nothing
    // about a field added later.
    EXPECT_EQ(testsupport::objectIds(onSecondCaller.query("Poster", {testsupport::equals("title", "old")})).size(), 1u);
    auto ranked = ana.create("Poster", {{"title", "new"}, {"rank", 3}});
    ASSERT_EQ(ranked.status, 201) << ranked.body;
    EXPECT_EQ(testsupport::objectIds(onSecondCaller.query("Poster", {testsupport::equals("rank", 3)})),
        std::vector<std::string>{ranked.json()["objectId"].get<std::string>()});
    // Without a filter both records come back, the old one too, although it has no rank.
    EXPECT_EQ(testsupport::objectIds(onSecondCaller.query("Poster", {}, {"rank"})).size(), 2u);

    // Ends the session whose token ana's own client on the first instance still presents.
    ASSERT_EQ(onSecond->post("/logout", "").status, 200);
    EXPECT_EQ(ana.http().get("/users/me").status, 401) << "a log-out on one instance ends the session on all";
}

// Attempts 0 and 2 go to the first instance, 1 and 3 to the second. Each sees two failures, below
// its limit of four, so the 429 that follows can only come from a count they share.
TEST_F(PostgresInstancesTest, TheLogInLimitCountsTheFailuresOfEveryInstance)
{
    StoreServer first(sharing({"--login-failures-per-account", "4"}));
    StoreServer second(sharing({"--login-failures-per-account", "4"}));
    StoreCaller::signUp(first, "ana");
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto refused = logIn(attempt % 2 ? second : first, "ana", "wrong password");
        EXPECT_EQ(refused.status, 401) << attempt << " " << refused.body;
    }
    for (const StoreServer* store : {&first, &second}) {
        // This is the right password, so a 429 shows the account locked on this instance, not one
        // more wrong guess, which would get 401.
        auto locked = logIn(*store, "ana", "correct horse ana");
        EXPECT_EQ(locked.status, 429) << locked.body;
        EXPECT_EQ(locked.json()["code"], "too_many_attempts");
    }
}

// The link is asked for on the first instance, spent on the second and tried again on the first.
// In between, both log-ins show that the new password has replaced the old one everywhere.
TEST_F(PostgresInstancesTest, AResetLinkMailedByOneInstanceIsSpentThroughAnotherOnce)
{
    StoreServer first(sharing());
    StoreServer second(sharing());
    StoreCaller::signUp(first, "ana");
    StoreCaller anonymous(first);
    ASSERT_EQ(anonymous.http().post("/requestPasswordReset", R"({"email": "ana@example.org"})").status, 200);
    // The 200 above does not say that the mail has arrived, so the test waits up to 20 seconds for
    // it.
    ASSERT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() == 1; }, 20s));
    std::smatch match;
    std::string mail = smtp.messages()[0];
    ASSERT_TRUE(std::regex_search(mail, match, std::regex(R"(/reset/([A-Za-z0-9_-]+))"))) << mail;
    // Only the path is kept from the mailed link, so that it can be sent to either instance.
    std::string path = "/reset/" + match[1].str();

    HttpClient onSecond(second.baseUrl());
    // %20 decodes to a space: the password becomes "new secret", as the log-in below spells it.
    auto form = "password=new%20secret&confirmation=new%20secret";
    auto changed = onSecond.post(path, form, "application/x-www-form-urlencoded");
    EXPECT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(logIn(first, "ana", "new secret").status, 200);
    EXPECT_EQ(logIn(second, "ana", "correct horse ana").status, 401);

    HttpClient onFirst(first.baseUrl());
    EXPECT_EQ(onFirst.get(path).status, 404) << "the link is spent on every instance";
    EXPECT_EQ(onFirst.post(path, "password=again&confirmation=again", "application/x-www-form-urlencoded").status, 404);
}

TEST_F(PostgresInstancesTest, AnInstanceCarriesOnWhenTheDatabaseRestarts)
{
    StoreServer store(sharing());
    auto ana = StoreCaller::signUp(store, "ana");
    // Callers at once, so that several pooled connections are open when the server goes.
    constexpr int callers = 8;
    // Runs `work` on one thread per caller, each with a client of its own but all in ana's
    // session. It returns only when every thread is done, so what they wrote can be read
    // afterwards without a lock.
    auto together = [&](const std::function<void(HttpClient&, int)>& work) {
        std::vector<std::thread> threads;
        for (int caller = 0; caller < callers; ++caller)
            threads.emplace_back([&, caller] {
                auto client = withSession(store, ana.sessionToken());
                work(*client, caller);
            });
        for (auto& thread : threads)
            thread.join();
    };
    // Sized beforehand, so that each thread writes its own element and the vector never grows
    // under them.
    std::vector<std::string> ids(callers);
    together([&](HttpClient& client, int caller) {
        auto created = client.post("/classes/Event", R"({"fields": {"title": "before"}})");
        EXPECT_EQ(created.status, 201) << created.body;
        ids[caller] = created.json().value("objectId", "");
    });

    testsupport::PostgresServer::shared().restart();
    // The test repeats no request, so the first read and the first create of each caller after the
    // restart must succeed.
    together([&](HttpClient& client, int caller) {
        auto read = client.get("/classes/Event/" + ids[caller]);
        EXPECT_EQ(read.status, 200) << read.body << store.output();
        EXPECT_EQ(client.post("/classes/Event", R"({"fields": {"title": "after"}})").status, 201);
    });
    // Eight callers with one event before the restart and one after it make 16; a create lost or
    // carried out twice would change the count.
    EXPECT_EQ(testsupport::objectIds(ana.query("Event", {}, {}, 100)).size(), 2u * callers);
}

// The database told not to wait for its log, then killed in the middle of a stream of
// acknowledged creates: each one is there after its recovery, as the service waits for
// every commit to be flushed.
TEST_F(PostgresInstancesTest, EveryAcknowledgedWriteSurvivesAKillOfTheDatabase)
{
    auto& postgres = testsupport::PostgresServer::shared();
    auto name = database.substr(std::string("postgresql:///").size());
    // Has to come before the store starts, as PostgreSQL applies a database's setting only to
    // sessions that begin after it.
    postgres.execute("ALTER DATABASE " + name.substr(0, name.find('?')) + " SET synchronous_commit = off");
    StoreServer store(sharing());
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex while the writer runs; after the join it is read without it.
    std::vector<std::pair<std::string, int>> acknowledged;
    std::thread writer([&] {
        StoreCaller caller(store);
        // The loop has no count of its own: it ends at the first create not answered with 201, and
        // the join below waits for that.
        for (int sequence = 0;; ++sequence) {
            auto created = caller.create("Event", {{"sequence", sequence}});
            if (created.status != 201)
                return;
            std::lock_guard lock(mutex);
            // Recorded only after the 201, so a create cut off by the kill is not expected later,
            // whether it was committed or not.
            acknowledged.emplace_back(created.json()["objectId"], sequence);
            changed.notify_all();
        }
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 60s, [&] { return acknowledged.size() >= 200; }));
    }
    // The writer is not paused, so the kill can fall at any point of a create.
    postgres.crashAndRestart();
    writer.join();

    StoreCaller reader(store);
    for (const auto& [objectId, sequence] : acknowledged) {
        auto read = reader.read("Event", objectId);
        ASSERT_EQ(read.status, 200) << sequence << " " << read.body;
        EXPECT_EQ(read.json()["fields"]["sequence"], sequence);
    }
}
