// A data folder written by the version that kept fields in one row per field (schema step
// records-1, tests/store/server/sqlite/data) is migrated when today's service starts on it:
// every record, right and account answers as that version answered, queries on every
// kind of field find what they found, and the migrated records can be changed.

#include "store/server/accounts/SecretToken.h"
#include "store/server/sqlite/SqliteHandles.h"
#include "support/HttpClient.h"
#include "support/StoreCaller.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

using testsupport::StoreServer;

namespace {

// Reads the bytes unchanged, so accented text stays as it was written. A file that can't be opened
// gives an empty string, which json::parse refuses with an exception.
std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path fixture(const char* name)
{
    return testsupport::sourceDir() / "tests/store/server/sqlite/data" / name;
}

// The old version's database, rebuilt from its dump.
void writeLegacyDatabase(const std::filesystem::path& file)
{
    sqlite3* opened = nullptr;
    int code = sqlite3_open(file.c_str(), &opened);
    // The handle takes the connection before the code is checked, because sqlite3_open usually
    // hands one out even when it fails, and that one must be closed too.
    store::server::SqliteConnectionHandle handle(opened);
    ASSERT_EQ(code, SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs every statement of the dump in turn and stops at the first that fails,
    // leaving its text in message.
    code = sqlite3_exec(handle.get(), readText(fixture("records-1-store.sql")).c_str(), nullptr, nullptr, &message);
    store::server::SqliteText error(message);
    ASSERT_EQ(code, SQLITE_OK) << (error ? error.get() : "");
}

// Changes the file directly, without the service, so it is meant for the time before a server is
// started on it.
void executeOn(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &opened), SQLITE_OK);
    store::server::SqliteConnectionHandle handle(opened);
    char* message = nullptr;
    int code = sqlite3_exec(handle.get(), sql.c_str(), nullptr, nullptr, &message);
    store::server::SqliteText error(message);
    ASSERT_EQ(code, SQLITE_OK) << (error ? error.get() : "");
}

class RecordsMigrationTest : public ::testing::Test {
protected:
    // The old database must be complete before the StoreServer is made, since the service migrates
    // it while starting. Each test gets its own folder, and so its own fresh migration.
    void SetUp() override
    {
        expected = nlohmann::json::parse(readText(fixture("records-1-expected.json")));
        writeLegacyDatabase(folder.path() / "store.sqlite");
        StoreServer::Options options;
        options.arguments = {"--storage", "sqlite:" + (folder.path() / "store.sqlite").string()};
        store = std::make_unique<StoreServer>(options);
    }

    // A caller logged in as one of the fixture's accounts, or anonymous.
    std::unique_ptr<testsupport::HttpClient> caller(const std::string& name)
    {
        auto http = std::make_unique<testsupport::HttpClient>(store->baseUrl());
        store->authorize(*http);
        if (name == "anonymous")
            return http;
        // The password comes from the fixture, so logging in already shows that the migrated
        // account still accepts it. The session token from the answer then goes with every later
        // request of this client.
        auto login = http->post("/login",
            nlohmann::json{{"username", name}, {"password", expected["users"][name]["password"]}}.dump());
        EXPECT_EQ(login.status, 200) << login.body;
        http->setHeader("X-Zelvio-Session", login.json()["sessionToken"].get<std::string>());
        return http;
    }

    // A status other than 200 is reported with the body, but the test goes on with whatever
    // results the answer holds.
    nlohmann::json results(testsupport::HttpClient& http, const std::string& className, const nlohmann::json& query)
    {
        auto answer = http.post("/classes/" + className + "/query", query.dump());
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.json()["results"];
    }

    // The ids of the records the old version showed `name` that satisfy `keep`, in its order.
    std::vector<std::string> expectedIds(const std::string& name, const std::string& className,
        const std::function<bool(const nlohmann::json& fields)>& keep)
    {
        std::vector<std::string> ids;
        // The fixture lists records by creation, so these ids compare directly with a query
        // ordered by createdAt.
        for (const auto& record : expected["answers"][name][className])
            if (keep(record["fields"]))
                ids.push_back(record["objectId"]);
        return ids;
    }

    static std::vector<std::string> idsOf(const nlohmann::json& records)
    {
        std::vector<std::string> ids;
        for (const auto& record : records)
            ids.push_back(record["objectId"]);
        return ids;
    }

    // Members are destroyed in reverse order: the server goes first and the folder its database
    // lies in goes last.
    testsupport::TemporaryFolder folder;
    nlohmann::json expected;
    std::unique_ptr<StoreServer> store;
};

}

TEST_F(RecordsMigrationTest, EveryCallerSeesWhatTheOldVersionShowed)
{
    for (const char* name : {"ana", "bea", "anonymous"}) {
        auto http = caller(name);
        for (const char* className : {"Event", "JoinEvent", "ShareEvent", "Odd"}) {
            // The whole JSON arrays are compared, so order, ids, rights and each field value must
            // match, not just the number of records.
            EXPECT_EQ(results(*http, className, {{"order", {"createdAt"}}, {"limit", 1000}}),
                expected["answers"][name][className])
                << name << ", " << className;
        }
        // Accounts are compared only for callers with a session; the anonymous one has none.
        if (std::string(name) != "anonymous") {
            auto users = http->post("/users/query", R"({"order": ["name"]})");
            EXPECT_EQ(users.json()["results"], expected["answers"][name]["users"]) << name;
        }
    }
    // Restarted, the migration is not run again and nothing changes.
    store->stop();
    // The second start finds the database already migrated in the same folder. The caller logs in
    // again and must get the same events as before.
    store->start();
    auto http = caller("ana");
    EXPECT_EQ(results(*http, "Event", {{"order", {"createdAt"}}, {"limit", 1000}}), expected["answers"]["ana"]["Event"]);
}

TEST_F(RecordsMigrationTest, QueriesOnMigratedFieldsFindWhatTheyFound)
{
    auto http = caller("ana");
    auto isText = [](const nlohmann::json& value) { return value.is_string(); };
    // Each case states one condition twice: as a query for the service and as a plain predicate on
    // the fixture's fields. The two must pick the same records in the same order.
    struct Case {
        const char* what;
        const char* className;
        nlohmann::json query;
        std::function<bool(const nlohmann::json&)> keep;
    };
    // Where a predicate uses value() with a default, a record lacking the field counts as not
    // matching: a missing latitude becomes 0.0, which is below 41.5, and a missing isPrivate
    // becomes false.
    std::vector<Case> cases = {
        {"text equality", "Event", {{"where", {testsupport::equals("category", "Music")}}},
            [](const nlohmann::json& f) { return f.value("category", "") == "Music"; }},
        {"accented substring", "Event", {{"where", {testsupport::containsText("location", "Tàrrega")}}},
            [&](const nlohmann::json& f) {
                // The field's presence is tested first because operator[] on a const JSON object
                // must not be given a missing key; the type is tested because get<std::string>()
                // throws on anything but text.
                return f.contains("location") && isText(f["location"])
                    && f["location"].get<std::string>().find("Tàrrega") != std::string::npos;
            }},
        {"short substring", "Event", {{"where", {testsupport::containsText("location", "ç")}}},
            [](const nlohmann::json& f) {
                // One character is shorter than the three a trigram index needs, so this search
                // can't be answered by trigrams alone.
                return f.contains("location") && f["location"].get<std::string>().find("ç") != std::string::npos;
            }},
        {"boolean", "Event", {{"where", {testsupport::equals("isPrivate", true)}}},
            [](const nlohmann::json& f) { return f.value("isPrivate", false); }},
        {"number at least", "Event", {{"where", {testsupport::atLeast("latitude", 41.5)}}},
            [](const nlohmann::json& f) { return f.value("latitude", 0.0) >= 41.5; }},
        {"date at least", "Event",
            {{"where", {testsupport::atLeast("date", testsupport::dateValue("2027-05-01T00:00:00.000Z"))}}},
            [](const nlohmann::json& f) {
                // ISO dates of the same width and in UTC sort as text just as they do in time, so
                // comparing strings is enough.
                return f.contains("date") && f["date"]["iso"].get<std::string>() >= "2027-05-01T00:00:00.000Z";
            }},
        {"file reference", "Event",
            {{"where", {testsupport::equals("image", {{"__type", "File"}, {"name", "image.jpg"}, {"id", "fileid5"}})}}},
            [](const nlohmann::json& f) { return f.contains("image") && f["image"]["id"] == "fileid5"; }},
        {"a number where other records hold a text", "Odd", {{"where", {testsupport::equals("mixed", 5)}}},
            [](const nlohmann::json& f) { return f["mixed"].is_number() && f["mixed"] == 5; }},
        {"a text where other records hold a number", "Odd", {{"where", {testsupport::equals("mixed", "five")}}},
            [](const nlohmann::json& f) { return f["mixed"] == "five"; }},
        {"link records by user and event", "JoinEvent",
            {{"where", {testsupport::equals("userId", expected["users"]["ana"]["objectId"])}}},
            [&](const nlohmann::json& f) { return f["userId"] == expected["users"]["ana"]["objectId"]; }},
    };
    for (const auto& testCase : cases) {
        auto query = testCase.query;
        // Added to a copy of the query, so that the answer comes in the fixture's order and the id
        // lists can be compared position by position.
        query["order"] = {"createdAt"};
        auto found = idsOf(results(*http, testCase.className, query));
        auto wanted = expectedIds("ana", testCase.className, testCase.keep);
        // Without this check a case whose field was lost in both places would pass by comparing
        // two empty lists.
        EXPECT_FALSE(wanted.empty()) << testCase.what << ": the fixture should hold a match";
        EXPECT_EQ(found, wanted) << testCase.what;
    }
    // Ordered by date: the event without one first, then by date, ties by creation.
    auto byDate = idsOf(results(*http, "Event", {{"order", {"date"}}, {"limit", 1000}}));
    auto events = expected["answers"]["ana"]["Event"];
    std::vector<nlohmann::json> sorted(events.begin(), events.end());
    // The events start out in creation order and a stable sort keeps that order among equal dates,
    // which gives the tie rule expected of the service.
    std::stable_sort(sorted.begin(), sorted.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        auto dateOf = [](const nlohmann::json& r) {
            // The empty string is less than any date text, so events without a date come first.
            return r["fields"].contains("date") ? r["fields"]["date"]["iso"].get<std::string>() : std::string();
        };
        return dateOf(a) < dateOf(b);
    });
    EXPECT_EQ(byDate, idsOf(nlohmann::json(sorted)));
}

TEST_F(RecordsMigrationTest, MigratedRecordsCanBeChangedAndRemoved)
{
    auto http = caller("ana");
    auto mine = expectedIds("ana", "Event", [&](const nlohmann::json& f) {
        return f["userId"] == expected["users"]["ana"]["objectId"];
    });
    // The test changes mine[0] and removes mine[1], so it must stop here if ana has fewer than two
    // events of her own.
    ASSERT_GE(mine.size(), 2u);
    // A null takes the field off the record, as the answer must show.
    auto updated = http->put("/classes/Event/" + mine[0], R"({"fields": {"category": "Film", "location": null}})");
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(updated.json()["fields"]["category"], "Film");
    EXPECT_FALSE(updated.json()["fields"].contains("location"));
    // Finding exactly this record shows that the search follows the update, and that no other
    // event ana can see is in this category.
    EXPECT_EQ(idsOf(results(*http, "Event", {{"where", {testsupport::equals("category", "Film")}}})),
        std::vector<std::string>{mine[0]});
    ASSERT_EQ(http->remove("/classes/Event/" + mine[1]).status, 200);
    EXPECT_EQ(http->get("/classes/Event/" + mine[1]).status, 404);
    auto left = idsOf(results(*http, "Event", {{"order", {"createdAt"}}, {"limit", 1000}}));
    EXPECT_EQ(std::count(left.begin(), left.end(), mine[1]), 0);
    // Exactly one event is gone, so the removal took no other record with it.
    EXPECT_EQ(left.size(), expected["answers"]["ana"]["Event"].size() - 1);
}

// That version kept session times in seconds; the sessions it handed out still open their
// accounts, and the expired ones still do not.
TEST(SessionTimesMigrationTest, ASessionOfTheVersionThatCountedSecondsStillOpensItsAccount)
{
    testsupport::TemporaryFolder folder;
    auto file = folder.path() / "store.sqlite";
    writeLegacyDatabase(file);
    auto users = nlohmann::json::parse(readText(fixture("records-1-expected.json")))["users"];
    std::string ana = users["ana"]["objectId"];
    // Each token has two forms: the digest goes into the table, and the text is what the client
    // sends.
    auto live = store::server::SecretToken::generate();
    auto expired = store::server::SecretToken::generate();
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The live session began a minute ago and lasts another hour; the other ended a minute ago.
    // Times are in seconds, as that version wrote them. Read as milliseconds, a value such as
    // 1,800,000,000 would fall in January 1970 and the live session would look long expired.
    executeOn(file, "INSERT INTO account_session VALUES ('" + live.digest + "', '" + ana + "', " + std::to_string(now - 60) + ", "
            + std::to_string(now + 3600) + "), ('" + expired.digest + "', '" + ana + "', " + std::to_string(now - 7200) + ", "
            + std::to_string(now - 60) + ")");
    StoreServer::Options options;
    options.arguments = {"--storage", "sqlite:" + file.string()};
    // Started only after the rows are in, so that the migration converts them.
    StoreServer store(options);
    // The same request is made with both tokens: the live one must reach ana's account and the
    // expired one must be refused with 401.
    for (const auto& [token, status] : {std::pair{live.text, 200}, std::pair{expired.text, 401}}) {
        testsupport::HttpClient http(store.baseUrl());
        store.authorize(http);
        http.setHeader("X-Zelvio-Session", token);
        auto me = http.get("/users/me");
        EXPECT_EQ(me.status, status) << me.body;
        if (status == 200) {
            EXPECT_EQ(me.json()["objectId"], ana);
        }
    }
}
