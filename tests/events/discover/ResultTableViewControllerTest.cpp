// The result list and the hand-over between the search, the list and the detail: the
// same shared events all the way, the selected row's event or nothing, pictures that
// arrive after the list opened, pull to refresh, and the map button.

#include "DiscoverFixture.h"
#include "events/PagedScrolling.h"

#include "events/discover/MapViewController.h"

#include "app/toolkit/DateConventions.h"
#include "events/discover/EventDetailViewController.h"
#include "events/discover/SharedEventsDetailViewController.h"

#include "kit/ImageView.h"
#include "kit/Segue.h"
#include "kit/TransitionTable.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace discovertest {
namespace {

class ResultTableViewControllerTest : public DiscoverFixture {
protected:
    // Lays the table out first, so that rows changed since the last layout have their cells. The
    // row must be on screen, because cellForRow gives null for one that has scrolled away, and the
    // table must use ResultTableViewCell, because the cast is not checked. Fetch the row again
    // after a scroll or refresh rather than keep the reference.
    static ResultTableViewCell& row(ResultTableViewController& result, int index)
    {
        result.tableView().layoutIfNeeded();
        auto cell = result.tableView().cellForRow({0, index});
        EXPECT_NE(cell, nullptr);
        return static_cast<ResultTableViewCell&>(*cell);
    }

    // Looks at the events and not at the cells: a picture is put into the shared Event, and
    // drawing it is checked separately. An empty list counts as arrived, so callers need at least
    // one event for the wait to mean anything.
    static bool allPicturesArrived(const std::vector<EventPtr>& events)
    {
        return std::all_of(events.begin(), events.end(), [](const EventPtr& event) { return event->image() != nullptr; });
    }
};

TEST_F(ResultTableViewControllerTest, ARowShowsTheEventsTitleDateAndPlace)
{
    saveEvent({.title = "Concert", .location = "Plaça Major, Lleida"});
    auto* result = tapFind(showSearchScreen());
    ASSERT_NE(result, nullptr);
    auto& cell = row(*result, 0);
    EXPECT_EQ(cell.reuseIdentifier(), "resultCell");
    EXPECT_EQ(cell.titleLabel->text(), "Concert");
    // The expected text comes from the same eventDateText that the conventions provide, so this
    // checks which date the row shows and not how dates are written.
    EXPECT_EQ(cell.dateLabel->text(), eventDateText(result->events[0]->date()));
    EXPECT_EQ(cell.locationLabel->text(), "Plaça Major, Lleida");
}

TEST_F(ResultTableViewControllerTest, EachTransitionHandsOverTheSameSharedEvents)
{
    saveEvent({.title = "first", .date = std::chrono::system_clock::now() + 1h});
    saveEvent({.title = "second", .date = std::chrono::system_clock::now() + 2h});
    auto& search = showSearchScreen();
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    // Comparing the vectors compares the pointers in them, so equal contents in separate objects
    // would not pass.
    EXPECT_EQ(result->events, search.events) << "the same Event objects, not copies";
    // The second row is chosen on purpose: a hand-over that took the first event whatever the
    // selection would pass with row 0.
    ASSERT_TRUE(user.selectRow(result->tableView(), {0, 1}));
    ASSERT_EQ(transitions.transitions.back(), "fromResultToEventDetail");
    auto* detail = dynamic_cast<EventDetailViewController*>(user.visibleScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->event, result->events[1]);
    EXPECT_EQ(detail->event.get(), search.events[1].get());
}

TEST_F(ResultTableViewControllerTest, WithNoSelectedRowTheDetailGetsNoEventAndAsksTheStoreNothing)
{
    saveEvent({.title = "unselected"});
    auto* result = tapFind(showSearchScreen());
    ASSERT_NE(result, nullptr);
    base::LogCapture capture;
    // Started directly instead of by a tap on a row, so the table has no selected row when the
    // detail is prepared.
    result->performSegue("fromResultToEventDetail");
    auto* detail = dynamic_cast<EventDetailViewController*>(user.visibleScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->event, nullptr);
    EXPECT_EQ(detail->tableView->numberOfRows(0), 5);
    detail->tableView->layoutIfNeeded();
    EXPECT_EQ(static_cast<DetailRowCell&>(*detail->tableView->cellForRow({0, 0})).valueLabel->text(), "");
    EXPECT_THAT(capture.lines(), testing::Contains(testing::HasSubstr("no event")));
    // Without an event there is nothing to join, so the tap must leave the button as it was, with
    // no title set.
    ASSERT_TRUE(user.tap(*detail->joinButton));
    EXPECT_EQ(detail->joinButton->title(kit::ControlState::normal), std::nullopt) << "no look without an answer";
}

TEST_F(ResultTableViewControllerTest, ADestinationOfAnotherClassGetsNothing)
{
    saveEvent({.title = "elsewhere"});
    auto* result = tapFind(showSearchScreen());
    ASSERT_NE(result, nullptr);
    // The replacement table keeps the transition's name but leads to another screen class. The row
    // is still selected, so an event is at hand, and only the class of the destination can be the
    // reason that it is not handed over.
    auto table = std::make_shared<kit::TransitionTable>();
    table->add("fromResultToEventDetail", kit::TransitionKind::push,
               [this] { return makeSharedEventsDetailScreen(*recordStore); });
    table->tieRow("resultTable", "fromResultToEventDetail");
    result->setTransitionTable(table);
    ASSERT_TRUE(user.selectRow(result->tableView(), {0, 0}));
    auto* shown = dynamic_cast<SharedEventsDetailViewController*>(user.visibleScreen());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->event, nullptr);
}

TEST_F(ResultTableViewControllerTest, PicturesThatArriveAfterTheListOpenedShowWithoutInputAndStayOnThePullToRefresh)
{
    // Two plain colours an hour apart: the dates fix the rows, and the colours tell at the end
    // whether a row shows its own picture.
    saveEvent({.title = "red", .date = std::chrono::system_clock::now() + 1h, .photo = kit::Color::rgb(1, 0, 0)});
    saveEvent({.title = "green", .date = std::chrono::system_clock::now() + 2h, .photo = kit::Color::rgb(0, 1, 0)});
    auto* result = tapFind(showSearchScreen());
    ASSERT_NE(result, nullptr);
    // Drawn in the same turn as the list opened: the photos are still on their way.
    EXPECT_EQ(row(*result, 0).eventImageView->image(), nullptr);
    // This wait is what first lets the run loop turn after the list opened, so the downloads
    // complete here, with no scroll or tap that could redraw the rows instead.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return allPicturesArrived(result->events); }, 20s));
    for (int index : {0, 1})
        EXPECT_EQ(row(*result, index).eventImageView->image(), result->events[std::size_t(index)]->image())
            << "each row was drawn again as its picture came";

    server.stop();   // the refresh asks the store nothing
    ASSERT_TRUE(user.pullToRefresh(result->tableView()));
    EXPECT_FALSE(result->refreshControl()->isRefreshing());
    EXPECT_THAT(shownTitles(*result), ElementsAre("red", "green"));
    for (int index : {0, 1}) {
        EXPECT_EQ(row(*result, index).eventImageView->image(), result->events[std::size_t(index)]->image());
        // The comparison above would also hold if row and event both had no picture, so this rules
        // that out.
        EXPECT_NE(row(*result, index).eventImageView->image(), nullptr);
    }
    auto red = row(*result, 0).eventImageView->image();
    // Index 0 is the red channel and index 1 the green one of the first pixel. The wide limits,
    // instead of exactly 255 and 0, allow for small colour changes on the way through the store
    // and still exclude the green photo.
    EXPECT_GT(red->rgba()[0], 200);
    EXPECT_LT(red->rgba()[1], 60);
}

TEST_F(ResultTableViewControllerTest, ARowScrolledBackIntoViewShowsItsPicture)
{
    // Twenty rows are enough to push the first off the screen when the last is shown, and the
    // rising dates make event 0 the first row.
    for (int i = 0; i < 20; ++i)
        saveEvent({.title = "event " + std::to_string(i), .date = std::chrono::system_clock::now() + std::chrono::hours(i + 1)});
    auto* result = tapFind(showSearchScreen());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(row(*result, 0).eventImageView->image(), nullptr);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return allPicturesArrived(result->events); }, 20s));
    ASSERT_TRUE(result->tableView().scrollToRow({0, 19}));
    result->tableView().layoutIfNeeded();
    // Without this the first row might never have left, and finding its picture afterwards would
    // say nothing about scrolling back.
    ASSERT_EQ(result->tableView().cellForRow({0, 0}), nullptr) << "the first row left the screen";
    ASSERT_TRUE(result->tableView().scrollTo({0, 0}));
    EXPECT_EQ(row(*result, 0).eventImageView->image(), result->events[0]->image());
}

TEST_F(ResultTableViewControllerTest, TheMapButtonInTheBarOpensTheMapWithTheSameSharedHits)
{
    saveEvent({.title = "Concert", .location = "Plaça Major, Lleida"});
    auto* result = tapFind(showSearchScreen());
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->events.size(), 1u);
    ASSERT_EQ(result->navigationItem().rightBarButtonItems().size(), 1u);
    auto map = result->navigationItem().rightBarButtonItems()[0];
    EXPECT_EQ(map->title(), "Map");
    EXPECT_EQ(map->style(), kit::BarButtonItemStyle::done);
    ASSERT_TRUE(user.tap(*map));
    auto* shown = dynamic_cast<MapViewController*>(user.visibleScreen());
    ASSERT_NE(shown, nullptr);
    // Search, list and map: the map is pushed on top of the list and does not replace it.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    ASSERT_TRUE(shown->events.has_value());
    ASSERT_EQ(shown->events->size(), 1u);
    EXPECT_EQ(shown->events->front(), result->events.front()) << "the same shared event, not a copy";
}

}
}

namespace discovertest {
namespace {

using pagedtest::createManyEvents;
using pagedtest::numberedTitles;

TEST_F(ResultTableViewControllerTest, EveryHitOfABigSearchIsReachedByScrollingOnceInDateOrderWhileAnotherClientDeletesAndAdds)
{
    auto& organiser = otherPerson("organiser");
    auto ids = createManyEvents(organiser, "Hit", 250);
    // Private events in between, the organiser's and the searcher's own: never hits.
    createManyEvents(organiser, "Their private", 60, 10, Visibility::isPrivate);
    createManyEvents(*recordStore, "My private", 60, 10, Visibility::isPrivate);
    auto& search = showSearchScreen();
    pickCategory(search, "Music");
    pickTown(search, "Vic");
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->tableView().numberOfRows(0), EventPages::pageSize + 1);

    int page = 0;
    // The callback changes the store only on its first call, while later pages are still to be
    // loaded; the counter keeps later calls from deleting and adding again.
    auto count = pagedtest::scrollToTheEnd(result->tableView(), 0, [&] {
        if (++page != 1)
            return;
        // One hit shown already and one not shown yet go; one comes after every hit and
        // one before them (which the list, read from its start already, leaves out).
        for (const auto& gone : {ids[20], ids[230]}) {
            // deleteRecord takes a record and not an id, so each one is looked up first through
            // the organiser's own client.
            auto found = await<base::Result<std::vector<store::RecordPtr>>>(
                [&](auto done) { organiser.findRecords(eventByIdQuery(gone), done); });
            // Inside the lambda a failed ASSERT leaves only the lambda; the scrolling goes on and
            // the comparisons at the end still run.
            ASSERT_TRUE(found && found->size() == 1);
            ASSERT_TRUE(await<base::Result<void>>([&](auto done) { organiser.deleteRecord(found->front(), done); }));
        }
        createManyEvents(organiser, "Later", 1, 400);
        createManyEvents(organiser, "Sooner", 1, 1);
    });

    // Hit 20 stays, since the list already held it when it was deleted, while hit 230 was gone
    // before its page was read. That leaves 249 hits, and Later makes 250, so the closing text
    // reads "250 events". As this equals the number at the start, only the titles show that one
    // went and one came.
    auto expected = numberedTitles("Hit", 0, 250, {230});
    expected.push_back("Later 000");
    EXPECT_EQ(pagedtest::titlesOf(result->events), expected);
    EXPECT_EQ(count, std::to_string(expected.size()) + " events");
}

TEST_F(ResultTableViewControllerTest, TheMapOfABigSearchGetsEveryHitNotOnlyThoseScrolledTo)
{
    auto& organiser = otherPerson("organiser");
    createManyEvents(organiser, "Hit", 230);
    auto& search = showSearchScreen();
    pickCategory(search, "Music");
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    // Nothing is scrolled, so the list holds just its first page, fewer than the 230 hits, and the
    // map cannot get by with what is already loaded.
    ASSERT_EQ(result->events.size(), std::size_t(EventPages::pageSize));
    // The map may open some turns after the tap, as the remaining hits have to be fetched first.
    // The wait therefore looks for one more transition than were recorded before the tap.
    std::size_t before = transitions.transitions.size();
    ASSERT_TRUE(user.tapBarButton(*result->navigationItem().rightBarButtonItem()));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return transitions.transitions.size() > before; }, 20s));
    EXPECT_EQ(transitions.transitions.back(), "fromResultToMap");
    auto* map = dynamic_cast<MapViewController*>(user.visibleScreen());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->events);
    EXPECT_EQ(map->events->size(), 230u);
    // The size alone would accept a hit that came twice in place of a missing one; the titles
    // check each number from 0 to 229 and their order.
    EXPECT_EQ(pagedtest::titlesOf(*map->events), numberedTitles("Hit", 0, 230));
}

}
}
