/*
 * Checks the helpers that pass events from one screen to the next during a segue. A transition
 * table builds the destination, and the list screen's prepare then offers it the whole list or the
 * selected row's event. A hand-over happens only when both the segue identifier and the
 * destination's class match, and it shares the event pointers. The fixture puts the list inside a
 * navigation controller, and the tests swap the transition table to try other destinations.
 */
#include "app/toolkit/HandOver.h"
#include "kit/ControllerTestSupport.h"

#include "Model/Event.h"

#include "kit/Image.h"
#include "kit/NavigationController.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"
#include "kit/TransitionTable.h"
#include "kit/UserDriver.h"

#include <gmock/gmock.h>

#include <chrono>

namespace {

EventPtr makeEvent(const std::string& id)
{
    return Event::make(id, "Title " + id, "About " + id, nullptr, "owner", std::chrono::system_clock::now(), "Arts",
                       std::string("Girona"), 41.98f, 2.82f);
}

class DetailScreen : public kit::ViewController {
public:
    EventPtr event;
};

class MapScreen : public kit::ViewController {
public:
    std::vector<EventPtr> events;
};

// Same members, another class: a destination the source does not hand to.
class StrangerScreen : public kit::ViewController {
public:
    EventPtr event;
    std::vector<EventPtr> events;
};

// A list screen with the hand-over rule: the list for "fromListToMap", the selected row's
// event for "fromListToDetail" (tied to the rows of "listTable").
class ListScreen : public kit::ViewController, public kit::TableViewDataSource {
public:
    std::vector<EventPtr> events;
    // Created with the screen and not in viewDidLoad, so the table exists before the view loads.
    std::shared_ptr<kit::TableView> table = std::make_shared<kit::TableView>(kit::Rect(0, 64, 375, 600));

    int numberOfRows(kit::TableView&, int) override { return int(events.size()); }
    kit::TableViewCellPtr cellForRow(kit::TableView&, kit::IndexPath) override
    {
        return std::make_shared<kit::TableViewCell>();
    }

protected:
    void viewDidLoad() override
    {
        table->setAccessibilityIdentifier("listTable");
        table->setDataSource(this);
        // A tap names only the table. The transition table looks up which segue is tied to
        // "listTable", so this name must match the one given to tieRow.
        table->addRowTapAction([this](kit::TableView&, kit::IndexPath) { performRowTransition("listTable"); });
        view().addSubview(table);
    }
    void prepare(kit::Segue& segue, const std::any&) override
    {
        // Both rules are tried for each segue, and each does nothing unless its identifier and
        // destination class fit. The member pointer says which field of the destination receives
        // the value.
        handOver(segue, "fromListToMap", &MapScreen::events, events);
        // The lambda turns the selected row into its event and is of use only when a row is
        // selected. An index beyond the list makes at() throw.
        handOverSelectedRow(segue, "fromListToDetail", &DetailScreen::event, *table,
                            [this](kit::IndexPath row) { return events.at(std::size_t(row.row)); });
    }
};

class HandOverTest : public kit::testing::ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        list = std::make_shared<ListScreen>();
        // The events and the transition table are set before the screen is shown, so the table has
        // its three rows from the start.
        list->events = {makeEvent("a"), makeEvent("b"), makeEvent("c")};
        list->setTransitionTable(transitions);
        navigation = std::make_shared<kit::NavigationController>(list);
        show(navigation);
    }

    template<typename Screen>
    Screen* shown() const
    {
        // Gives null when the top screen is of another class, so a test can assert on which screen
        // was reached.
        return dynamic_cast<Screen*>(navigation->topViewController());
    }

    // Keeps the identifiers and the row tie fixed while the caller chooses what is built, which
    // lets a test change only the destination's class.
    std::shared_ptr<kit::TransitionTable> table(std::function<std::shared_ptr<kit::ViewController>()> detail,
                                                std::function<std::shared_ptr<kit::ViewController>()> map)
    {
        auto result = std::make_shared<kit::TransitionTable>();
        result->add("fromListToDetail", kit::TransitionKind::push, std::move(detail));
        result->add("fromListToMap", kit::TransitionKind::push, std::move(map));
        result->tieRow("listTable", "fromListToDetail");
        return result;
    }

    // This initialiser may call table() because that method reads no other member of the fixture.
    std::shared_ptr<kit::TransitionTable> transitions =
        table([] { return std::make_shared<DetailScreen>(); }, [] { return std::make_shared<MapScreen>(); });
    std::shared_ptr<ListScreen> list;
    std::shared_ptr<kit::NavigationController> navigation;
    kit::UserDriver user;
};

TEST_F(HandOverTest, AListIsHandedAsTheSameSharedEventsSoAPictureArrivingLaterShowsOnBoth)
{
    list->performSegue("fromListToMap");
    auto* map = shown<MapScreen>();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->events.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(map->events[i], list->events[i]) << "the same value, not a copy";
    // The picture is set through the list's pointer after the hand-over and read through the
    // map's; with copied events the map would still have none.
    list->events[1]->setImage(kit::Image::solid(4, 4, kit::Color::white()));
    EXPECT_NE(map->events[1]->image(), nullptr);
}

TEST_F(HandOverTest, ARowTransitionHandsTheSelectedRowsEvent)
{
    // Selecting runs the whole chain: the tap action, the tied segue, then prepare with row 2,
    // which must deliver the third event.
    ASSERT_TRUE(user.selectRow(*list->table, {0, 2}));
    auto* detail = shown<DetailScreen>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->event, list->events[2]);
}

TEST_F(HandOverTest, ARowTransitionWithNoSelectedRowHandsNothing)
{
    // The push itself still goes ahead without a selection; only the event is left out.
    list->performSegue("fromListToDetail");
    auto* detail = shown<DetailScreen>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->event, nullptr);
}

TEST_F(HandOverTest, ADestinationOfAnotherClassGetsNothing)
{
    // StrangerScreen has members with the same names and types as the real destinations, so only
    // its class can stop the hand-over.
    list->setTransitionTable(table([] { return std::make_shared<StrangerScreen>(); },
                                   [] { return std::make_shared<StrangerScreen>(); }));
    ASSERT_TRUE(user.selectRow(*list->table, {0, 0}));
    auto* stranger = shown<StrangerScreen>();
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(stranger->event, nullptr);
    // The list has to be on top again before the second transition, otherwise the check below
    // could find the first stranger.
    ASSERT_NE(navigation->popViewController(kit::Animated::no), nullptr);
    list->performSegue("fromListToMap");
    ASSERT_NE(shown<StrangerScreen>(), nullptr);
    EXPECT_TRUE(shown<StrangerScreen>()->events.empty());
}

TEST_F(HandOverTest, AnotherIdentifierHandsNothingEvenToTheRightClass)
{
    auto other = std::make_shared<kit::TransitionTable>();
    // The destination is the right class this time and only the identifier differs, so the events
    // must stay empty.
    other->add("fromListToSomewhere", kit::TransitionKind::push, [] { return std::make_shared<MapScreen>(); });
    list->setTransitionTable(other);
    list->performSegue("fromListToSomewhere");
    ASSERT_NE(shown<MapScreen>(), nullptr);
    EXPECT_TRUE(shown<MapScreen>()->events.empty());
}

}
