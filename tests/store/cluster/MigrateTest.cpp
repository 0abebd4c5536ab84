// zelvio-store migrate: a store filled through the app's client on the embedded SQLite
// default, moved with one command, and read back through the client from the service on
// the new storage: every account logs in with its password (and a device that was logged
// in stays so), every record keeps its objectId, times, fields and rights, every file its
// bytes, a calendar feed its address. A target that holds anything is refused and left as
// it was.

#include "store/client/RecordStore.h"
#include "support/CalendarReaders.h"
#include "support/CompletionProbe.h"
#include "support/HttpClient.h"
#include "support/PostgresServer.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "backend/Schema.h"
#include "backend/ShareOperations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

namespace {

// Runs the migrate command as a child process between two running services: one fills the source
// through store clients and is stopped, the other is started on the target to read everything
// back. What a client can read becomes a map of Seen values by objectId, so before and after are
// compared with one ==. The fixture is parameterized by target engine, and each of its tests runs
// once for PostgreSQL and once for SQLite. Stops and starts are part of the tests, because the
// command refuses a source that is still being served.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Goes through a shell, so each argument is put in single quotes to keep spaces and other special
// characters in one piece. An argument must not contain a single quote itself.
CommandResult runMigrate(const std::vector<std::string>& arguments)
{
    std::string command = (testsupport::binaryDir() / "store" / "server" / "zelvio-store").string() + " migrate";
    for (const auto& argument : arguments)
        command += " '" + argument + "'";
    CommandResult result;
    // popen's pipe carries standard output alone; the redirection adds the error output, so the
    // tests can look for a sentence on either.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buffer{};
    // Reads until the child closes its end, appending just the bytes received, before pclose waits
    // for it. Closing earlier could cut off a command that is still writing.
    while (auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.output.append(buffer.data(), read);
    int status = ::pclose(pipe);
    // An ordinary exit with code 2 gives 2; an end by a signal gives -1, which no test accepts.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The caller's arguments follow the password setting, which is how emptyTarget adds a storage
// location. With none given, the service uses its default SQLite file.
testsupport::StoreServer::Options quickHashing(std::vector<std::string> more = {})
{
    testsupport::StoreServer::Options options;
    options.arguments = {"--password-strength", "minimum"};
    options.arguments.insert(options.arguments.end(), more.begin(), more.end());
    return options;
}

// A record as the client reads it, for comparing before and after the move.
struct Seen {
    std::string className;
    std::optional<store::Date> createdAt;
    std::optional<store::Date> updatedAt;
    // All fields as one JSON text, so a single string comparison covers every field, whatever its
    // type.
    std::string fields;
    std::optional<store::AccessRights> rights;
    // The content as loaded through the client, so a file that was listed but lost its bytes in
    // the move would show up as a difference.
    std::map<std::string, store::StoredFile::Bytes> files; // by field

    // Compares every member, including one added later, without a change here.
    bool operator==(const Seen&) const = default;
};

enum class Engine { sqlite, postgresql };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Engine.
void PrintTo(Engine engine, std::ostream* out)
{
    *out << (engine == Engine::postgresql ? "PostgreSQL" : "SQLite");
}

class MigrateTest : public ::testing::TestWithParam<Engine> {
protected:
    // Turns a call that answers through a completion into one that returns its result. The caller
    // names ResultType because it cannot be deduced from the lambda.
    template<typename ResultType, typename Start>
    ResultType await(Start start)
    {
        CompletionProbe<ResultType> probe;
        start(probe.completion());
        EXPECT_TRUE(probe.wait(30s)) << "the completion was never called";
        EXPECT_TRUE(probe.calledOnceOnMainThread());
        // There is no result to take when the completion did not come within the 30 seconds. An
        // error is returned instead, so ResultType must be constructible from base::Error and the
        // caller sees an ordinary failure.
        if (probe.calls() == 0)
            return base::Error{base::ErrorCode::timedOut, "test_no_completion", "no completion"};
        return probe.result();
    }

    // The data folder decides whose device this is: a second client on the same folder finds the
    // login kept by the first, while a new folder starts logged out.
    std::unique_ptr<store::RecordStore> clientOf(const testsupport::StoreServer& server, const std::filesystem::path& data)
    {
        store::StoreConfiguration configuration;
        configuration.applicationIdentifier = testsupport::StoreServer::applicationId;
        configuration.clientKey = testsupport::StoreServer::clientKey;
        configuration.serverUrl = server.baseUrl() + "/";
        configuration.dataFolder = data;
        configuration.timeout = 20s;
        auto client = std::make_unique<store::RecordStore>();
        client->configureStore(configuration);
        store::AccessRights defaults;
        // Events saved with these defaults can be read by others, which gives the logged-out
        // client something to see.
        defaults.publicRead = true;
        client->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
        return client;
    }

    void signUp(store::RecordStore& client, const std::string& username, store::StoredFile::Bytes photo)
    {
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(username);
        // logIn builds the password from the username in the same way, so the two must change
        // together.
        account->setPassword("correct horse " + username);
        account->setEmail(username + "@example.org");
        account->setField(schema::key::name, "Name of " + username);
        account->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, std::move(photo)));
        auto done = await<base::Result<void>>([&](auto completion) { client.signUp(account, completion); });
        ASSERT_TRUE(done) << done.error().message;
        // The id is known only after the sign-up has succeeded. Rights, shares and joins look it
        // up here by username.
        m_userIds[username] = account->objectId();
    }

    // isPrivate is only a field of the record. The event is saved with the client's default
    // rights, and a caller that wants it closed must set other rights and save again.
    store::RecordPtr saveEvent(store::RecordStore& client, const std::string& title, bool isPrivate)
    {
        auto event = client.newRecord(schema::eventClass);
        event->setField(schema::key::title, title);
        event->setField(schema::key::category, std::string("Music"));
        event->setField(schema::key::location, std::string("Girona"));
        // Along with the text, boolean and date fields, a number makes the move carry several
        // kinds of value.
        event->setField(schema::key::latitude, 41.98);
        event->setField(schema::key::isPrivate, isPrivate);
        event->setField(schema::key::date, store::Date(std::chrono::milliseconds(1'830'000'000'000LL)));
        auto saved = await<base::Result<void>>([&](auto done) { client.saveRecord(event, done); });
        EXPECT_TRUE(saved) << saved.error().message;
        return event;
    }

    // Ana and bob sign up with photos; ana makes a public event with a photo, a private one
    // she shares with bob, and changes the first; bob joins the public one.
    void fillThroughTheApp(const testsupport::StoreServer& server)
    {
        auto ana = clientOf(server, m_anaPhone.path());
        auto bob = clientOf(server, m_bobPhone.path());
        // Each user's photo has different bytes, so files swapped between accounts would be
        // noticed.
        signUp(*ana, "ana", {0xFF, 0xD8, 0xFF, 'a', 'n', 'a'});
        signUp(*bob, "bob", {0xFF, 0xD8, 0xFF, 'b', 'o', 'b'});
        auto concert = saveEvent(*ana, "Concert", false);
        // The second save changes a stored record rather than making a new one, so its update time
        // can differ from its creation time and the move has to keep both.
        concert->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, {1, 2, 3, 4, 5}));
        concert->setField(schema::key::description, std::string("Now with a poster"));
        ASSERT_TRUE((await<base::Result<void>>([&](auto done) { ana->saveRecord(concert, done); })));
        auto party = saveEvent(*ana, "Private party", true);
        // Takes the place of the default rights, so the move also has to carry a record that is
        // not open to everyone.
        store::AccessRights onlyAna;
        onlyAna.grant(m_userIds["ana"], store::Access::readWrite);
        party->setAccessRights(onlyAna);
        ASSERT_TRUE((await<base::Result<void>>([&](auto done) { ana->saveRecord(party, done); })));
        // Needs the ids of the event and of both users, so it comes after the sign-ups and the
        // event's first save.
        auto share = newShareRecord(*ana, party->objectId(), m_userIds["bob"], m_userIds["ana"]);
        ASSERT_TRUE((await<base::Result<void>>([&](auto done) { ana->saveRecord(share, done); })));
        // Made through bob's own client, so the store also holds a record that ana did not create.
        auto join = bob->newRecord(schema::joinEventClass);
        join->setField(schema::key::userId, m_userIds["bob"]);
        join->setField(schema::key::eventId, concert->objectId());
        ASSERT_TRUE((await<base::Result<void>>([&](auto done) { bob->saveRecord(join, done); })));
    }

    // Everything `client` may read of the app's classes and, logged in, the accounts, by
    // objectId.
    std::map<std::string, Seen> everythingSeenBy(store::RecordStore& client)
    {
        std::map<std::string, Seen> seen;
        std::vector<const char*> classes = {schema::eventClass, schema::joinEventClass, schema::shareEventClass};
        // Accounts are asked for only with a login, so the logged-out view covers three classes
        // and the others four.
        if (client.currentUser())
            classes.push_back(store::UserAccount::accountClassName);
        for (const char* className : classes) {
            // The limit is far above the handful of records these tests make, so one page holds
            // them all.
            auto found = await<base::Result<std::vector<store::RecordPtr>>>(
                [&](auto done) { client.findRecords(store::RecordQuery(className).limit(1000), done); });
            EXPECT_TRUE(found) << className << ": " << found.error().message;
            // EXPECT_TRUE records a failure but carries on, so a failed query has to be skipped
            // before its result is used.
            if (!found)
                continue;
            for (const auto& record : *found) {
                // The values are matched to Seen's members by position, so they must follow the
                // order of declaration there.
                Seen one{className, record->createdAt(), record->updatedAt(),
                    store::fieldsToJson(record->fields()).dump(), record->accessRights(), {}};
                if (auto file = record->file(schema::key::image)) {
                    auto bytes = await<base::Result<store::StoredFile::Bytes>>(
                        [&](auto done) { client.loadFileData(file, done); });
                    EXPECT_TRUE(bytes) << bytes.error().message;
                    if (bytes)
                        one.files[schema::key::image] = *bytes;
                }
                // Keyed by objectId, so the order in which the store returns records has no effect
                // on the comparison.
                seen[record->objectId()] = std::move(one);
            }
        }
        return seen;
    }

    // Returns the client even when the login failed; the failure is recorded here, so callers need
    // no check of their own.
    std::unique_ptr<store::RecordStore> logIn(const testsupport::StoreServer& server, const std::string& username,
        const std::filesystem::path& data)
    {
        auto client = clientOf(server, data);
        auto loggedIn = await<base::Result<store::UserAccountPtr>>(
            [&](auto done) { client->logIn(username, "correct horse " + username, done); });
        EXPECT_TRUE(loggedIn) << username << ": " << loggedIn.error().message;
        return client;
    }

    // A service on an empty storage of the test's engine, stopped, and the location to
    // move a store into.
    std::pair<std::unique_ptr<testsupport::StoreServer>, std::string> emptyTarget()
    {
        std::string location;
        std::vector<std::string> storage;
        if (GetParam() == Engine::postgresql) {
            location = testsupport::PostgresServer::shared().createDatabase();
            storage = {"--storage", location};
        }
        auto target = std::make_unique<testsupport::StoreServer>(quickHashing(storage));
        // The service has run once and so prepared its storage, but nobody has signed up. It has
        // to be stopped before the command writes there.
        target->stop();
        // The SQLite path lies in the service's own folder and is known only once the service
        // exists; a PostgreSQL location was already chosen above.
        if (location.empty())
            location = "sqlite:" + (target->dataFolder() / "data" / "store.sqlite").string();
        return {std::move(target), location};
    }

    static std::string sourceOf(const testsupport::StoreServer& source)
    {
        return "sqlite:" + (source.dataFolder() / "data" / "store.sqlite").string();
    }

    testsupport::TemporaryFolder m_anaPhone;
    testsupport::TemporaryFolder m_bobPhone;
    std::map<std::string, std::string> m_userIds;
};

TEST_P(MigrateTest, AStoreFilledOnSqliteIsReadTheSameAfterTheMove)
{
    testsupport::StoreServer source(quickHashing());
    fillThroughTheApp(source);
    // Kept apart from the phones' folders, so these logins leave the one stored in ana's phone as
    // it was for the check at the end.
    testsupport::TemporaryFolder before;
    auto anaBefore = logIn(source, "ana", before.path());
    auto bobBefore = logIn(source, "bob", before.path() / "bob");
    auto seenByAna = everythingSeenBy(*anaBefore);
    auto seenByBob = everythingSeenBy(*bobBefore);
    auto seenByNobody = everythingSeenBy(*clientOf(source, before.path() / "nobody"));
    // Also guards the comparisons below, which two empty maps would pass.
    ASSERT_EQ(seenByAna.size(), 2u + 2u + 1u + 1u); // two accounts, two events, the share, the join
    // Bob's calendar program reads his feed, with the event he joined, by its address.
    auto feedAddress = await<base::Result<store::CalendarFeedAddress>>(
        [&](auto done) { bobBefore->findCalendarFeed(done); });
    ASSERT_TRUE(feedAddress) << feedAddress.error().message;
    // Drops the scheme, host and port and keeps the rest, so the very same path can be asked of
    // the service on the new storage.
    const std::string feedPath = feedAddress->url.substr(source.baseUrl().size());
    auto feedBefore = testsupport::HttpClient(source.baseUrl()).get(feedPath);
    ASSERT_EQ(feedBefore.status, 200) << feedBefore.body;
    // An empty calendar before and after would compare equal and prove nothing.
    ASSERT_FALSE(testsupport::readCalendarWithLibical(feedBefore.body).events.empty());
    // Needed twice over: the command refuses a source in use, and the target is about to take over
    // this port.
    source.stop();

    auto [target, location] = emptyTarget();
    auto moved = runMigrate({"--from", sourceOf(source), "--to", location});
    ASSERT_EQ(moved.status, 0) << moved.output;
    EXPECT_THAT(moved.output, HasSubstr("Moved 2 accounts"));
    // The moved store answers where the old one did, as it does for its users (a device's
    // kept login is tied to the address). The port the old one's service chose itself is
    // free again since it stopped.
    target->startOn("127.0.0.1:" + std::to_string(source.port()));

    // New folders again, so what is read below comes from the moved store and not from files kept
    // by the earlier clients.
    testsupport::TemporaryFolder after;
    auto anaAfter = logIn(*target, "ana", after.path());
    auto bobAfter = logIn(*target, "bob", after.path() / "bob");
    EXPECT_EQ(everythingSeenBy(*anaAfter), seenByAna);
    EXPECT_EQ(everythingSeenBy(*bobAfter), seenByBob);
    EXPECT_EQ(everythingSeenBy(*clientOf(*target, after.path() / "nobody")), seenByNobody);
    // And still does, with the same events.
    auto feedAfter = testsupport::HttpClient(target->baseUrl()).get(feedPath);
    ASSERT_EQ(feedAfter.status, 200) << feedAfter.body;
    // Compares the parsed events rather than the text, so a difference in how the file is written
    // does not count.
    EXPECT_EQ(testsupport::readCalendarWithLibical(feedAfter.body).events,
        testsupport::readCalendarWithLibical(feedBefore.body).events);

    // Ana's phone was logged in before the move, and still is.
    auto phone = clientOf(*target, m_anaPhone.path());
    // No logIn is called on this client; its user can come only from what the sign-up left in the
    // phone's folder.
    ASSERT_TRUE(phone->currentUser());
    EXPECT_EQ(phone->currentUser()->objectId(), m_userIds["ana"]);
    // The user above is read from the phone, so this save is what makes the moved store itself
    // answer to the kept login.
    saveEvent(*phone, "After the move", false);
}

TEST_P(MigrateTest, ATargetThatHoldsAnythingIsRefusedAndLeftAsItWas)
{
    testsupport::StoreServer source(quickHashing());
    signUp(*clientOf(source, m_anaPhone.path()), "ana", {1});
    source.stop();
    auto [target, location] = emptyTarget();
    // Puts one account in the target, then stops the service again so that the refusal is about
    // the content and not about a store in use.
    target->start();
    signUp(*clientOf(*target, m_bobPhone.path()), "bob", {2});
    target->stop();

    auto moved = runMigrate({"--from", sourceOf(source), "--to", location});
    EXPECT_EQ(moved.status, 2);
    EXPECT_THAT(moved.output, HasSubstr("already holds accounts, records or files"));

    target->start();
    testsupport::TemporaryFolder data;
    // The result is not needed: logIn itself fails the test if bob's account did not survive.
    logIn(*target, "bob", data.path());
    auto ana = clientOf(*target, data.path() / "ana");
    auto refused = await<base::Result<store::UserAccountPtr>>(
        [&](auto done) { ana->logIn("ana", "correct horse ana", done); });
    EXPECT_FALSE(refused) << "ana's account was copied into a store that was not empty";
}

// The fault this guards against: a store moved while it still served lost what it
// acknowledged meanwhile, and the command said it had succeeded.
TEST_P(MigrateTest, ASourceStillServingIsRefusedAndNothingIsCopiedUntilItStops)
{
    testsupport::StoreServer source(quickHashing());
    signUp(*clientOf(source, m_anaPhone.path()), "ana", {1});
    auto [target, location] = emptyTarget();

    // The source is deliberately left running here. The target is already stopped, so the source
    // alone is the reason for the refusal.
    auto refused = runMigrate({"--from", sourceOf(source), "--to", location});
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_THAT(refused.output, HasSubstr("is in use by a running zelvio-store (process " + std::to_string(source.pid())));
    // The refusal must come before the command announces any copying.
    EXPECT_THAT(refused.output, Not(HasSubstr("Moving")));
    target->start();
    testsupport::TemporaryFolder data;
    auto ana = clientOf(*target, data.path());
    auto notThere = await<base::Result<store::UserAccountPtr>>(
        [&](auto done) { ana->logIn("ana", "correct horse ana", done); });
    EXPECT_FALSE(notThere) << "ana's account was copied while her store still served";
    // Stopped again so that the same target, still without accounts, can take the second attempt.
    target->stop();

    source.stop();
    auto moved = runMigrate({"--from", sourceOf(source), "--to", location});
    EXPECT_EQ(moved.status, 0) << moved.output;
    EXPECT_THAT(moved.output, HasSubstr("Moved 1 accounts"));
}

TEST(MigrateCommandTest, WrongLocationsAreRefusedWithASentence)
{
    testsupport::TemporaryFolder folder;
    // Neither path is ever created by the test, so any file found at the end was made by the
    // command.
    std::string missing = "sqlite:" + (folder.path() / "nothing.sqlite").string();
    std::string other = "sqlite:" + (folder.path() / "other.sqlite").string();
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        // Part of the sentence expected. In the last case the source is missing as well, yet the
        // output must explain what is wrong with the target.
        const char* message;
    } cases[] = {
        {"a source that does not exist", missing, other, "There is no store at"},
        {"a source that is not SQLite", "postgresql://127.0.0.1/zelvio", other, "--from takes the SQLite store to move"},
        {"a target of no engine", missing, "mysql://127.0.0.1/zelvio", "sqlite:PATH or postgresql://"},
    };
    for (const auto& scenario : cases) {
        auto moved = runMigrate({"--from", scenario.from, "--to", scenario.to});
        EXPECT_EQ(moved.status, 2) << scenario.name << ": " << moved.output;
        EXPECT_THAT(moved.output, HasSubstr(scenario.message)) << scenario.name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "other.sqlite")) << "a refused move made a database";
}

// The function supplies each test's name suffix, which GoogleTest requires to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(IntoEachEngine, MigrateTest, ::testing::Values(Engine::postgresql, Engine::sqlite),
    [](const ::testing::TestParamInfo<Engine>& engine) { return engine.param == Engine::postgresql ? "PostgreSQL" : "SQLite"; });

}
