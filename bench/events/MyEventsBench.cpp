// My events with 100 joined events: from the screen's load until every row of "JOINED"
// is in and the rows on screen are drawn, against one event query through the same
// client in the same run (what one row costs the app at best).

#include "BenchSupport.h"
#include "Benches.h"

#include "app/assembly/Navigation.h"
#include "backend/Schema.h"
#include "events/mine/UserEventsInfoViewController.h"

#include "kit/Application.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <algorithm>
#include <cstdio>

namespace eventsbench {

namespace {

constexpr int joinedEvents = 100;
constexpr int screenRounds = 30;
constexpr int queryRounds = 300;
// Once the client sends one run-loop turn's lookups as one batch.
constexpr double batchedTarget = 6.0;

// Saves the first record alone and the rest a few at a time, then waits for all of them.
// Set-up only: the store turned bursts of first writes to a class away (two requests
// adding the class's columns at once), and a busy store may turn a burst of uploads away.
void saveAll(store::RecordStore& client, const std::vector<store::RecordPtr>& records)
{
    constexpr std::size_t atOnce = 8;
    for (std::size_t first = 0; first < records.size();) {
        std::size_t last = first == 0 ? 1 : std::min(records.size(), first + atOnce), saved = 0;
        for (std::size_t i = first; i < last; ++i) {
            client.saveRecord(records[i], [&](base::Result<void> answer) {
                if (!answer) {
                    std::fprintf(stderr, "events_bench: a save failed: %s\n", answer.error().message.c_str());
                    std::exit(1);
                }
                ++saved;
            });
        }
        runUntil([&] { return saved == last - first; }, "the saves");
        first = last;
    }
}

std::vector<std::string> createJoinedEvents(store::RecordStore& owner, const std::string& ownerId, store::RecordStore& joiner,
                                            const std::string& joinerId)
{
    std::vector<store::RecordPtr> events;
    for (int i = 0; i < joinedEvents; ++i) {
        auto event = owner.newRecord(schema::eventClass);
        event->setField(schema::key::userId, store::FieldValue(ownerId));
        event->setField(schema::key::title, store::FieldValue("Event " + std::to_string(i)));
        event->setField(schema::key::description, store::FieldValue(std::string("A benchmark event")));
        event->setField(schema::key::category, store::FieldValue(std::string("Community")));
        event->setField(schema::key::location, store::FieldValue(std::string("Plaça Major, Vic")));
        event->setField(schema::key::latitude, store::FieldValue(41.93));
        event->setField(schema::key::longitude, store::FieldValue(2.25));
        event->setField(schema::key::isPrivate, store::FieldValue(false));
        event->setField(schema::key::date, store::FieldValue(store::Date(std::chrono::milliseconds(1'800'000'000'000LL + i * 60'000LL))));
        event->setField(schema::key::image, store::makeStoredFile(schema::imageFileName, photoJpeg(320, 240, 0.0, i)));
        events.push_back(event);
    }
    saveAll(owner, events);
    std::vector<store::RecordPtr> joins;
    std::vector<std::string> ids;
    for (const auto& event : events) {
        auto join = joiner.newRecord(schema::joinEventClass);
        join->setField(schema::key::userId, store::FieldValue(joinerId));
        join->setField(schema::key::eventId, store::FieldValue(event->objectId()));
        joins.push_back(join);
        ids.push_back(event->objectId());
    }
    saveAll(joiner, joins);
    return ids;
}

// One screen load, timed; then waits (untimed) for its photos, so rounds do not overlap.
double timeOneScreen(store::RecordStore& client)
{
    auto& window = kit::Application::shared().window();
    // The last round's screen, its rows and photos go before the clock starts: tearing it
    // down is not part of loading this one.
    window.setRootViewController(nullptr);
    auto start = Clock::now();
    auto screen = makeUserEventsInfoScreen(client);
    window.setRootViewController(std::make_shared<kit::NavigationController>(screen));
    auto& table = screen->tableView();
    runUntil([&] { return table.numberOfRows(UserEventsInfoViewController::joinedSection) == joinedEvents; }, "every row");
    table.layoutIfNeeded();
    double elapsed = microsecondsSince(start);
    runUntil([&] {
        const auto& events = screen->eventsJoin();
        return std::all_of(events.begin(), events.end(), [](const EventPtr& event) { return event->image() != nullptr; });
    }, "the photos");
    return elapsed;
}

double timeOneQuery(store::RecordStore& client, const std::string& id)
{
    bool answered = false;
    auto start = Clock::now();
    client.findRecords(store::RecordQuery(schema::eventClass).equals(schema::key::objectId, id),
                       [&](base::Result<std::vector<store::RecordPtr>> found) {
                           if (!found || found->size() != 1) {
                               std::fprintf(stderr, "events_bench: the event query failed\n");
                               std::exit(1);
                           }
                           answered = true;
                       });
    runUntil([&] { return answered; }, "an event query");
    return microsecondsSince(start);
}

}

void benchMyEvents()
{
    testsupport::StoreServer server(storeOptions());
    testsupport::TemporaryFolder ownerFolder, joinerFolder;
    auto owner = makeClient(server, ownerFolder.path());
    auto joiner = makeClient(server, joinerFolder.path());
    auto ownerAccount = signUp(*owner, "owner", "Owner");
    auto joinerAccount = signUp(*joiner, "joiner", "Joiner");
    auto ids = createJoinedEvents(*owner, ownerAccount->objectId(), *joiner, joinerAccount->objectId());

    kit::Application::shared().window().makeKeyAndVisible();
    timeOneScreen(*joiner);   // warm-up: connections opened, code paged in
    std::vector<double> screens;
    for (int round = 0; round < screenRounds; ++round)
        screens.push_back(timeOneScreen(*joiner));
    std::vector<double> queries;
    for (int round = 0; round < queryRounds; ++round)
        queries.push_back(timeOneQuery(*joiner, ids[std::size_t(round) % ids.size()]));
    kit::Application::shared().reset();

    Percentiles screen = percentiles(screens), query = percentiles(queries);
    std::printf("\nMy events, %d joined events, load to every row drawn (%d rounds) vs one event query (%d rounds)\n",
                joinedEvents, screenRounds, queryRounds);
    std::printf("  %-34s p50 %10.0f us   p99 %10.0f us\n", "my events screen", screen.p50, screen.p99);
    std::printf("  %-34s p50 %10.0f us   p99 %10.0f us\n", "one event query (baseline)", query.p50, query.p99);
    double ratio = screen.p50 / query.p50;
    std::printf("  ratio (p50) %.1fx, (p99) %.1fx; target once lookups are batched: at most %.0fx (%s now)\n", ratio,
                screen.p99 / query.p99, batchedTarget, ratio <= batchedTarget ? "met" : "not met");
}

}
