// A person's calendar feed, on every engine: the address the profile shows, the feed a
// calendar program reads by it (read by libical and by Python's icalendar), what it holds
// and what it keeps out, a replaced address, and a deleted event called off for a month.

#include "support/CalendarReaders.h"
#include "support/PostgresServer.h"
#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>

using testsupport::HttpClient;
using testsupport::HttpResponse;
using testsupport::ReadCalendar;
using testsupport::StoreCaller;
using testsupport::StoreServer;
using testing::UnorderedElementsAre;

namespace {

// The flags go after whatever arguments the options already hold, so the settings from
// onThisEngine survive and callers can append more of their own.
StoreServer::Options withManySignUps(StoreServer::Options options)
{
    options.arguments.insert(options.arguments.end(), {"--password-strength", "minimum"});
    return options;
}

// Without an acl the event is created with whatever access the store gives by default. A refused
// creation fails the test without stopping it, and an answer that holds no objectId gives back an
// empty id.
std::string createEvent(StoreCaller& owner, const std::string& title, const std::string& iso,
    const std::optional<nlohmann::json>& acl = std::nullopt)
{
    auto created = owner.create("Event",
        {{"userId", owner.userId()}, {"title", title}, {"description", "About " + title},
            {"location", "Plaça Major, Vic"}, {"date", testsupport::dateValue(iso)}},
        acl);
    EXPECT_EQ(created.status, 201) << created.body;
    return created.json().value("objectId", "");
}

// Writes the join record itself through the generic record route, so a person can join an event
// they may not read.
void join(StoreCaller& person, const std::string& eventId)
{
    auto joined = person.create("JoinEvent", {{"userId", person.userId()}, {"eventId", eventId}});
    EXPECT_EQ(joined.status, 201) << joined.body;
}

// The feed's path on the store ("/calendar-feeds/TOKEN.ics") from the address the profile shows.
std::string pathOf(const std::string& url)
{
    // Drops the scheme and host, so the path can be fetched from whichever store is running. The
    // url must contain the marker: otherwise find gives npos and substr throws.
    return url.substr(url.find("/calendar-feeds/"));
}

nlohmann::json feedAddress(StoreCaller& person)
{
    auto answer = person.http().get("/users/me/calendar-feed");
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json();
}

// What a calendar program gets at `path`: no application keys, no session.
HttpResponse fetchFeed(const StoreServer& store, const std::string& path)
{
    HttpClient program(store.baseUrl());
    return program.get(path);
}

// The feed read by both readers, which must agree.
ReadCalendar readFeed(const StoreServer& store, const std::string& path)
{
    auto answer = fetchFeed(store, path);
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_THAT(answer.contentType, testing::StartsWith("text/calendar"));
    // The two readings are compared whole. If they differ the test is marked failed but goes on
    // with libical's reading, which is the one returned.
    auto read = testsupport::readCalendarWithLibical(answer.body);
    EXPECT_EQ(read, testsupport::readCalendarWithPython(answer.body)) << answer.body;
    return read;
}

// A cancelled event gets a suffix, so one comparison checks title and status together. Being a
// set, it merges events with equal titles: a test that cares about repeats must also count
// calendar.events.
std::set<std::string> titlesOf(const ReadCalendar& calendar)
{
    std::set<std::string> titles;
    for (const auto& event : calendar.events)
        titles.insert(event.summary + (event.status == "CANCELLED" ? " (cancelled)" : ""));
    return titles;
}

// The fixture adds nothing of its own: onThisEngine and GetParam, which tell a test its engine,
// are inherited.
class CalendarFeedTest : public testsupport::OnEveryEngine {};

TEST_P(CalendarFeedTest, APersonsFeedHoldsTheEventsTheyCreatedAndJoinedAsTheyAreNow)
{
    StoreServer store(withManySignUps(onThisEngine()));
    auto ana = StoreCaller::signUp(store, "ana");
    auto bernat = StoreCaller::signUp(store, "bernat");
    const auto own = createEvent(ana, "Ana's walk", "2027-06-20T16:00:00.000Z");
    const auto joined = createEvent(bernat, "Bernat's concert", "2027-07-01T19:30:00.000Z");
    // Ana neither created nor joined this one, so it must stay out of her feed.
    createEvent(bernat, "Bernat's other concert", "2027-07-02T19:30:00.000Z");
    // A private event of Bernat's, with a join Ana wrote by hand: still not hers to read.
    const auto hidden = createEvent(bernat, "Bernat's private dinner", "2027-07-03T19:30:00.000Z",
        nlohmann::json{{bernat.userId(), {{"read", true}, {"write", true}}}});
    join(ana, joined);
    // This join is accepted with 201 like the other, so only the event's own access list can keep
    // the dinner out of the feed.
    join(ana, hidden);

    const auto address = feedAddress(ana);
    const std::string url = address["url"];
    // The same address under another scheme: the + 3 steps over "://". For an http address find
    // gives 4, so the copy starts at index 7, at the host.
    EXPECT_EQ(address["webcal"], "webcal://" + url.substr(url.find("://") + 3));
    EXPECT_EQ(feedAddress(ana), address) << "the address stays until it is replaced";
    auto read = readFeed(store, pathOf(url));
    EXPECT_THAT(titlesOf(read), UnorderedElementsAre("Ana's walk", "Bernat's concert"));
    EXPECT_EQ(read.zones, std::vector<std::string>{"Europe/Madrid"});
    std::set<std::string> uids;
    for (const auto& event : read.events)
        uids.insert(event.uid);
    // A uid is built on the event's record id, not on its title or date, so a calendar program can
    // match an event that changes later to the entry it already has.
    EXPECT_THAT(uids, UnorderedElementsAre(own + "@127.0.0.1", joined + "@127.0.0.1"));

    auto changed = bernat.update("Event", joined, {{"title", "Bernat's concert, moved"},
        {"date", testsupport::dateValue("2027-07-08T19:30:00.000Z")}});
    ASSERT_EQ(changed.status, 200) << changed.body;
    // Same path as before the change: the feed has to show the event as it is now, under its new
    // title only.
    read = readFeed(store, pathOf(url));
    EXPECT_THAT(titlesOf(read), UnorderedElementsAre("Ana's walk", "Bernat's concert, moved"));
    // The title check above matters here: without an event of that name the loop would compare
    // nothing and pass. The expected start is in seconds since 1970: 21007 days of 86400 seconds,
    // plus 70200 for 19:30.
    for (const auto& event : read.events) {
        if (event.summary == "Bernat's concert, moved") {
            EXPECT_EQ(event.start, 1815075000) << "2027-07-08T19:30:00Z";
        }
    }
}

TEST_P(CalendarFeedTest, AReplacedOrWrongAddressReadsNothingAndAnotherPersonsReadsOnlyTheirs)
{
    StoreServer store(withManySignUps(onThisEngine()));
    auto ana = StoreCaller::signUp(store, "ana");
    auto bernat = StoreCaller::signUp(store, "bernat");
    createEvent(ana, "Ana's walk", "2027-06-20T16:00:00.000Z");
    createEvent(bernat, "Bernat's concert", "2027-07-01T19:30:00.000Z");
    // Taken before the replacement, since afterwards the store answers with the new address only.
    const std::string old = pathOf(feedAddress(ana)["url"]);
    const std::string bernats = pathOf(feedAddress(bernat)["url"]);
    EXPECT_NE(old, bernats);
    EXPECT_THAT(titlesOf(readFeed(store, bernats)), UnorderedElementsAre("Bernat's concert"));

    auto replaced = ana.http().post("/users/me/calendar-feed", "");
    ASSERT_EQ(replaced.status, 200) << replaced.body;
    const std::string fresh = pathOf(replaced.json()["url"]);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(pathOf(feedAddress(ana)["url"]), fresh);
    EXPECT_THAT(titlesOf(readFeed(store, fresh)), UnorderedElementsAre("Ana's walk"));

    // A token of the right shape never made, the replaced one, and junk: one answer.
    std::string made = old;
    // Changes only the first character of the token, at index 16: an A becomes B, anything else
    // becomes A. The result differs from the old token but keeps its length and shape.
    made[std::string("/calendar-feeds/").size()] = made[std::string("/calendar-feeds/").size()] == 'A' ? 'B' : 'A';
    const auto gone = fetchFeed(store, old);
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.json()["code"], "calendar_feed_not_found");
    // The last path is the old one without its four characters ".ics". Status and body must equal
    // those of the replaced address, so the answer doesn't tell a token that once worked from one
    // that never did.
    for (const std::string& path : {made, std::string("/calendar-feeds/nothing.ics"), old.substr(0, old.size() - 4)}) {
        SCOPED_TRACE(path);
        const auto answer = fetchFeed(store, path);
        EXPECT_EQ(answer.status, gone.status);
        EXPECT_EQ(answer.body, gone.body);
    }
    // Replacing Ana's address must leave Bernat's working.
    EXPECT_THAT(titlesOf(readFeed(store, bernats)), UnorderedElementsAre("Bernat's concert"));

    StoreCaller stranger(store);
    EXPECT_EQ(stranger.http().get("/users/me/calendar-feed").status, 401) << "no session, no address";
}

TEST_P(CalendarFeedTest, AFeedOfMoreEventsThanAQueryAnswersAtOnceHoldsEveryOne)
{
    StoreServer store(withManySignUps(onThisEngine()));
    auto ana = StoreCaller::signUp(store, "ana");
    auto bernat = StoreCaller::signUp(store, "bernat");
    // One more than a query's largest page, and than one query's list of ids.
    constexpr int count = 1001;
    for (int index = 0; index < count; ++index)
        join(ana, createEvent(bernat, "Talk " + std::to_string(index), "2027-06-20T16:00:00.000Z"));
    auto read = readFeed(store, pathOf(feedAddress(ana)["url"]));
    auto titles = titlesOf(read);
    // Both counts are needed. With one talk missing and another listed twice there would still be
    // 1001 events, but only 1000 distinct titles.
    EXPECT_EQ(read.events.size(), std::size_t(count));
    EXPECT_EQ(titles.size(), std::size_t(count));
    EXPECT_TRUE(titles.count("Talk 0") && titles.count("Talk 1000"));
}

TEST_P(CalendarFeedTest, TwoDevicesAskingForTheFirstAddressAtOnceGetTheSameOne)
{
    StoreServer store(withManySignUps(onThisEngine()));
    // Nothing may ask for Ana's address before the threads do, or they would merely read one that
    // already exists.
    auto ana = StoreCaller::signUp(store, "ana");
    std::vector<std::unique_ptr<HttpClient>> devices;
    for (int device = 0; device < 8; ++device) {
        devices.push_back(std::make_unique<HttpClient>(store.baseUrl()));
        store.authorize(*devices.back());
        // Each device has a connection of its own but carries the same session, so the store sees
        // one person asking eight times.
        devices.back()->setHeader("X-Zelvio-Session", ana.sessionToken());
    }
    std::vector<std::string> addresses(devices.size());
    // Counts one arrival per thread: the eighth to arrive releases them all, so the requests
    // overlap as far as possible.
    std::latch start(std::ptrdiff_t(devices.size()));
    std::vector<std::thread> threads;
    for (std::size_t device = 0; device < devices.size(); ++device)
        threads.emplace_back([&, device] {
            start.arrive_and_wait();
            auto answer = devices[device]->get("/users/me/calendar-feed");
            // Each thread writes only its own slot of a vector sized beforehand, so no lock is
            // needed. A refusal is stored as text such as "status 500", which then shows up in the
            // failed comparison.
            addresses[device] = answer.status == 200 ? answer.json().value("url", "") : "status " + std::to_string(answer.status);
        });
    for (auto& thread : threads)
        thread.join();
    // Read after all threads have joined. The address the store kept must be the one each device
    // was given, so a device answered with a losing address fails here.
    EXPECT_THAT(addresses, testing::Each(feedAddress(ana)["url"].get<std::string>()));
}

// The storage both stores of a restart use, whatever the engine.
std::vector<std::string> sharedStorage(testsupport::StoreEngine engine, const std::filesystem::path& folder)
{
    // Call this once per test and reuse the result, because for PostgreSQL each call asks for a
    // database. For SQLite the file lies inside `folder`, which must outlive the stores using it.
    if (engine == testsupport::StoreEngine::postgresql)
        return {"--storage", testsupport::PostgresServer::shared().createDatabase()};
    return {"--storage", "sqlite:" + (folder / "store.sqlite").string()};
}

TEST_P(CalendarFeedTest, ADeletedEventStaysInItsPeoplesFeedsCancelledForThirtyDays)
{
    testsupport::TemporaryFolder folder;
    const auto storage = sharedStorage(GetParam(), folder.path());
    // Starts a store on the shared storage with its clock moved ahead. The shift is passed in
    // seconds: 29 days become 2505600.
    auto startedWithClockShiftedBy = [&](std::chrono::days shift) {
        auto options = withManySignUps(onThisEngine());
        options.arguments.insert(options.arguments.end(), storage.begin(), storage.end());
        options.arguments.insert(options.arguments.end(),
            {"--clock-shift", std::to_string(std::chrono::seconds(shift).count())});
        return std::make_unique<StoreServer>(options);
    };
    // Kept outside the blocks because the later stores sign nobody in: they are read by these
    // paths alone, so the tokens have to survive a restart.
    std::string anasFeed, bernatsFeed;
    {
        auto store = startedWithClockShiftedBy(std::chrono::days(0));
        auto ana = StoreCaller::signUp(*store, "ana");
        auto bernat = StoreCaller::signUp(*store, "bernat");
        const auto called = createEvent(ana, "Ana's walk", "2027-06-20T16:00:00.000Z");
        createEvent(ana, "Ana's talk", "2027-06-21T16:00:00.000Z");
        join(bernat, called);
        anasFeed = pathOf(feedAddress(ana)["url"]);
        bernatsFeed = pathOf(feedAddress(bernat)["url"]);
        ASSERT_EQ(ana.remove("Event", called).status, 200);

        // Both the creator and the person who joined see the cancellation, although the event
        // itself has been deleted.
        EXPECT_THAT(titlesOf(readFeed(*store, anasFeed)), UnorderedElementsAre("Ana's walk (cancelled)", "Ana's talk"));
        EXPECT_THAT(titlesOf(readFeed(*store, bernatsFeed)), UnorderedElementsAre("Ana's walk (cancelled)"));
    }
    {
        // The previous store was destroyed at the end of its block, so two stores never run on
        // this storage at once. Days 29 and 31 lie on either side of the thirty-day limit.
        auto store = startedWithClockShiftedBy(std::chrono::days(29));
        EXPECT_THAT(titlesOf(readFeed(*store, bernatsFeed)), UnorderedElementsAre("Ana's walk (cancelled)"));
    }
    {
        auto store = startedWithClockShiftedBy(std::chrono::days(31));
        // Ana's talk was created alongside the walk and stays, so the time limit touches only what
        // was deleted.
        EXPECT_THAT(titlesOf(readFeed(*store, anasFeed)), UnorderedElementsAre("Ana's talk"));
        // Bernat's feed has nothing left, yet readFeed still requires status 200 and a calendar
        // both readers accept: the address outlives its last event.
        EXPECT_THAT(titlesOf(readFeed(*store, bernatsFeed)), testing::IsEmpty());
    }
}

ZELVIO_ON_EVERY_ENGINE(CalendarFeedTest);

}
