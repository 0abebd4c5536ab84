// zelvio-demo-data as scripts/run.sh runs it, against a real store: it fills an empty
// store with what a newcomer should see (upcoming public events over every category and
// most towns, in three languages, each with a photo the app can show; a dozen people with
// photos; private events their makers shared; joins), leaves a filled store as it is, and
// says clearly when the store cannot be reached.

#include "backend/RecordConversion.h"
#include "backend/Schema.h"
#include "Model/Category.h"
#include "Model/Location.h"
#include "kit/Image.h"
#include "support/LoggedProcess.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"
#include "support/StoreClientFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <sys/wait.h>

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

// loggedInAs() uses this one password for every username below.
constexpr const char* demoPassword = "zelvio-demo";
const std::vector<std::string> demoUsernames = {"marta.puig", "jordi.vidal", "laura.garcia", "pau.ferrer",
    "nuria.soler", "carlos.martin", "anna.roca", "javier.lopez", "emma.wilson", "oriol.serra", "lucia.romero",
    "tom.baker"};

// A missing field reads as an empty string, so the tests can compare or search it without a check
// of their own.
std::string text(const store::Record& record, const char* key)
{
    return record.text(key).value_or("");
}

struct ToolRun {
    // -1 when the tool didn't exit by itself, for instance when a signal ended it.
    int exitStatus;
    std::string output;
};

class DemoDataTest : public StoreClientFixture {
protected:
    // The tool, reaching `url` as the app would be pointed at it for one run.
    ToolRun runTool(std::vector<std::string> arguments, const std::string& url)
    {
        // Each run in a test gets its own log (run-1.log, run-2.log), so the output checked is
        // that of one run only.
        auto log = m_logs.path() / ("run-" + std::to_string(++m_runs) + ".log");
        // env sets the address for the tool alone and leaves the test's own environment as it was.
        // It then becomes the tool under the same pid, so the status waited for below is the
        // tool's.
        std::vector<std::string> command = {"/usr/bin/env", "ZELVIO_SERVER_URL=" + url,
            (testsupport::binaryDir() / "tools/demo-data/zelvio-demo-data").string(), "--application-id",
            testsupport::StoreServer::applicationId, "--client-key", testsupport::StoreServer::clientKey};
        command.insert(command.end(), arguments.begin(), arguments.end());
        pid_t pid = testsupport::startLoggedProcess(command, log);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Read only after waitpid() has returned, when the tool has written all it will.
        std::ifstream file(log);
        std::ostringstream text;
        text << file.rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }

    // baseUrl() has no trailing slash, so one is added here.
    ToolRun runTool(std::vector<std::string> arguments = {}) { return runTool(std::move(arguments), server.baseUrl() + "/"); }

    // A client logged in as one of the demo's people, with the password they were given.
    std::unique_ptr<store::RecordStore> loggedInAs(const std::string& username)
    {
        // Each login has a folder of its own, so clients for different people share no local
        // files. The fixture holds the folders until the test ends, longer than the clients the
        // test body holds.
        m_devices.push_back(std::make_unique<testsupport::TemporaryFolder>());
        auto made = clientFor(m_devices.back()->path());
        // logIn() reports through a callback; await waits for it and hands back the result.
        auto account = await<base::Result<store::UserAccountPtr>>(
            [&](auto done) { made->logIn(username, demoPassword, done); });
        EXPECT_TRUE(account) << username << ": " << account.error().message;
        return made;
    }

    // Every record `query` reaches on `on`, page by page.
    std::vector<store::RecordPtr> all(store::RecordStore& on, store::RecordQuery query)
    {
        std::vector<store::RecordPtr> records;
        for (int skip = 0;; skip += 100) {
            // The fixed order by objectId keeps pages from repeating or missing records between
            // requests. Each page starts from a copy of the query, so the caller's filter stays
            // the same throughout.
            auto page = find(on, store::RecordQuery(query).ascendingBy(schema::key::objectId).limit(100).skip(skip));
            EXPECT_TRUE(page) << page.error().message;
            if (!page)
                break;
            records.insert(records.end(), page->begin(), page->end());
            // A short page is the last. With 250 records the pages hold 100, 100 and 50; with
            // exactly 300, a fourth, empty page ends the loop.
            if (page->size() < 100)
                break;
        }
        return records;
    }

    // Whether the photo under "image" loads and decodes as a picture.
    bool photoShows(store::RecordStore& on, const store::Record& record)
    {
        auto file = record.file(schema::key::image);
        if (!file)
            return false;
        auto bytes = await<base::Result<store::StoredFile::Bytes>>([&](auto done) { on.loadFileData(file, done); });
        // Decoding is tried only when the bytes arrived, so a failed download and an unreadable
        // picture both give false.
        return bytes && kit::Image::decode(*bytes);
    }

    testsupport::TemporaryFolder m_logs;
    int m_runs = 0;
    std::vector<std::unique_ptr<testsupport::TemporaryFolder>> m_devices;
};

// Checks the fill from both sides: the tool's exit status and output, then the records as one of
// the demo's people reads them through the client. --check-empty exits with 0 before the fill and
// 1 after it.
TEST_F(DemoDataTest, AnEmptyStoreIsFilledWithUpcomingEventsOfEveryCategoryInThreeLanguages)
{
    auto before = runTool({"--check-empty"});
    EXPECT_EQ(before.exitStatus, 0) << before.output;
    auto filled = runTool();
    // An assertion that ends the test, since everything below needs a filled store.
    ASSERT_EQ(filled.exitStatus, 0) << filled.output;
    EXPECT_THAT(filled.output, HasSubstr("300 upcoming public events"));
    auto after = runTool({"--check-empty"});
    EXPECT_EQ(after.exitStatus, 1) << after.output;

    auto marta = loggedInAs("marta.puig");
    auto now = std::chrono::system_clock::now();
    std::set<std::string> categories, towns;
    int catalan = 0, spanish = 0, english = 0, publicEvents = 0;
    Location catalogue;
    for (const auto& record : all(*marta, store::RecordQuery(schema::eventClass))) {
        // The query can also return private events this person may see; they are left out so that
        // the count of 300 is of public ones.
        if (!isPublicEvent(*record))
            continue;
        ++publicEvents;
        EXPECT_TRUE(eventFromRecord(*record, *marta)) << "the app cannot show " << record->objectId();
        EXPECT_GT(record->date(schema::key::date).value_or(store::Date{}), now) << text(*record, schema::key::title) << " is not upcoming";
        categories.insert(text(*record, schema::key::category));
        auto place = text(*record, schema::key::location);
        // The location is free text, so a town counts when its name occurs anywhere in it. The set
        // counts a town once however many events it has.
        for (const auto& town : catalogue.locations())
            if (place.find(town) != std::string::npos)
                towns.insert(town);
        auto description = text(*record, schema::key::description);
        // The language is told by its word for "with", spaces included so that parts of longer
        // words don't match. Each comparison adds 1 or 0, and a description with none of the three
        // words counts for no language.
        catalan += description.find(" amb ") != std::string::npos;
        spanish += description.find(" con ") != std::string::npos;
        english += description.find(" with ") != std::string::npos;
        EXPECT_TRUE(photoShows(*marta, *record)) << text(*record, schema::key::title) << " has no photo to show";
    }
    EXPECT_EQ(publicEvents, 300);
    Category everyCategory;
    // Equal sets: a category without an event fails, and so does an event whose category the app
    // doesn't list.
    EXPECT_EQ(categories, std::set<std::string>(everyCategory.categories().begin(), everyCategory.categories().end()));
    // The search by town finds events in almost every town of the catalogue.
    EXPECT_GE(towns.size(), 110u);
    // An even split of 300 events would be 100 a language; 90 leaves room for a somewhat uneven
    // one.
    for (int inOneLanguage : {catalan, spanish, english})
        EXPECT_GE(inOneLanguage, 90) << catalan << " Catalan, " << spanish << " Spanish, " << english << " English";

    auto people = all(*marta, store::userQuery());
    // As many as demoUsernames has; a different number ends the test here.
    ASSERT_EQ(people.size(), 12u);
    for (const auto& person : people) {
        EXPECT_FALSE(text(*person, schema::key::name).empty());
        EXPECT_TRUE(person->field(schema::key::birthday));
        EXPECT_TRUE(photoShows(*marta, *person)) << text(*person, schema::key::name) << " has no photo";
    }
}

// Logs in as each person in turn, because what a share is worth depends on whether its recipient
// can read the event. Shares and joins are both found by the person's own user id.
TEST_F(DemoDataTest, EveryoneHasEventsSharedWithThemAndJoinedThePrivateOnesAmongThemIncluded)
{
    ASSERT_EQ(runTool().exitStatus, 0);
    std::set<std::string> privateShared;
    std::size_t joins = 0;
    for (const auto& username : demoUsernames) {
        auto person = loggedInAs(username);
        auto me = person->currentUser()->objectId();
        // As "Shared with me" lists them: every share names an event its recipient can open.
        for (const auto& share : all(*person, store::RecordQuery(schema::shareEventClass).equals(schema::key::userId, me))) {
            auto eventId = text(*share, schema::key::eventId);
            auto event = find(*person, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, eventId));
            // Exactly one event must come back: none would mean the share points to something this
            // person can't read.
            ASSERT_TRUE(event && event->size() == 1u) << username << " cannot open the event shared with them";
            if (!isPublicEvent(*event->front()))
                privateShared.insert(eventId);
        }
        auto joined = all(*person, store::RecordQuery(schema::joinEventClass).equals(schema::key::userId, me));
        EXPECT_FALSE(joined.empty()) << username << " joined nothing";
        joins += joined.size();
    }
    // A set of event ids, so a private event shared with several people counts once.
    EXPECT_EQ(privateShared.size(), 8u);
    // Summed over the twelve people, so about 25 joins each on average.
    EXPECT_GE(joins, 300u);
}

// A second run must succeed without adding anything: the tool says the data is there, and the
// number of events the same person sees stays equal.
TEST_F(DemoDataTest, AStoreThatHasTheDemoIsLeftAsItIs)
{
    ASSERT_EQ(runTool().exitStatus, 0);
    auto marta = loggedInAs("marta.puig");
    auto events = all(*marta, store::RecordQuery(schema::eventClass)).size();

    auto again = runTool();
    EXPECT_EQ(again.exitStatus, 0) << again.output;
    EXPECT_THAT(again.output, HasSubstr("already holds the demo data"));
    EXPECT_EQ(all(*marta, store::RecordQuery(schema::eventClass)).size(), events);
}

// Status 2 sets this failure apart from the 1 that --check-empty gives for a filled store, so a
// calling script can tell them apart.
TEST_F(DemoDataTest, AStoreThatCannotBeReachedIsSaidSoAndTheToolFails)
{
    // The test counts on nothing listening at this port, so that connections to it fail.
    std::string nowhere = "http://127.0.0.1:" + std::to_string(testsupport::freeLoopbackPort()) + "/";
    // Both ways of running the tool, filling and only checking, must report the failure alike.
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"--check-empty"}}) {
        auto run = runTool(arguments, nowhere);
        EXPECT_EQ(run.exitStatus, 2) << run.output;
        EXPECT_THAT(run.output, HasSubstr("zelvio-demo-data: Zelvio could not reach the store."));
    }
}

}
