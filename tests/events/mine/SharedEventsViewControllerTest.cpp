// The events shared with me against a real zelvio-store: what the list holds, what
// "Delete" removes and keeps, and that reloads in a row never show an event twice.

#include "ListScreenFixture.h"

#include "app/assembly/Navigation.h"
#include "events/discover/SharedEventsDetailViewController.h"
#include "events/mine/SharedEventsViewCell.h"
#include "events/mine/SharedEventsViewController.h"

#include "kit/RefreshControl.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Checks the list of events shared with a user from two sides: the rows on the screen and the
// share and event records in the store. Tests write the records first, then open the list with
// showShared, act on a row and wait for the result, because answers come later than the call that
// asks for them. sharesOf and eventsNamed then read the store directly, which shows what a
// deletion removed and what it left. Where a test expects something not to happen, it first calls
// letAnswersArrive, since the check could otherwise pass before the store has answered.
class SharedEventsTest : public ListScreenFixture {
protected:
    SharedEventsViewController& showShared(Person& person) { return show(makeSharedEventsScreen(*person.client)); }

    // Reads as the recipient and matches both the user and the event, so shares of the same event
    // with other people are not counted.
    std::vector<store::RecordPtr> sharesOf(Person& recipient, const std::string& eventId)
    {
        return find(recipient, store::RecordQuery(schema::shareEventClass)
                                   .equals(schema::key::userId, recipient.id())
                                   .equals(schema::key::eventId, eventId));
    }

    // Matches the object id and not the title, so events with equal titles do not disturb the
    // count.
    std::size_t eventsNamed(Person& reader, const std::string& eventId)
    {
        return find(reader, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, eventId)).size();
    }
};

TEST_F(SharedEventsTest, AUserWithWhomNothingWasSharedSeesAnEmptyList)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    // The store does hold a share, but one naming ana. An empty list for ben therefore shows that
    // shares are picked by recipient, not that there are none.
    share(ana, createEvent(ana, "For someone else"), ana);
    auto& screen = showShared(ben);
    // The list has no rows before the first answer either, so without this the checks below would
    // prove nothing.
    letAnswersArrive(ben);
    EXPECT_EQ(screen.tableView().numberOfSections(), 1);
    EXPECT_EQ(screen.tableView().numberOfRows(0), 0);
}

TEST_F(SharedEventsTest, SharedEventsAreListedPrivateOnesTooWithTheirRedDeleteAction)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    share(ana, createEvent(ana, "Public one", 3, false), ben);
    share(ana, createEvent(ana, "Private one", 4, true), ben);
    auto& screen = showShared(ben);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, 0, 2));
    EXPECT_THAT(shownTexts(table, 0), UnorderedElementsAre("Public one", "Private one"));

    auto actions = table.swipeActions({0, 0});
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->title(), "Delete");
    EXPECT_EQ(actions[0]->style(), kit::TableViewRowActionStyle::normal);
    EXPECT_EQ(actions[0]->backgroundColor(), kit::Color::rgb(0.74509805, 0.15686275, 0.07450981));

    // Photos arrive after the rows and show on the redraw a pull makes.
    ASSERT_TRUE(waitFor([&] { return screen.sharedEvents()[0]->image() != nullptr; }));
    // Done after the wait for the photo, because the cell takes its image when it is drawn.
    // Pulling earlier could redraw the row without one.
    ASSERT_TRUE(user.pullToRefresh(table));
    auto cell = std::static_pointer_cast<SharedEventsViewCell>(table.cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    // Compares the image objects themselves: the cell shows the very image that the event holds.
    EXPECT_EQ(cell->eventImage->image(), screen.sharedEvents()[0]->image());
    EXPECT_FALSE(table.refreshControl()->isRefreshing());
    EXPECT_EQ(table.numberOfRows(0), 2);
}

TEST_F(SharedEventsTest, ATappedRowOpensTheSharedEventDetailWithThatSameEvent)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    share(ana, createEvent(ana, "Private one", 4, true), ben);
    auto& screen = showShared(ben);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, 0, 1));

    ASSERT_TRUE(user.selectRow(table, {0, 0}));
    auto* detail = dynamic_cast<SharedEventsDetailViewController*>(user.visibleScreen());
    ASSERT_NE(detail, nullptr);
    // Compares pointers, so a copy of the event with equal fields would fail here.
    EXPECT_EQ(detail->event, screen.sharedEvents()[0]);
    ASSERT_TRUE(user.tapBack());
    EXPECT_EQ(user.visibleScreen(), &screen);
    EXPECT_EQ(table.indexPathForSelectedRow(), std::nullopt) << "the selection is cleared on coming back";
}

TEST_F(SharedEventsTest, DeleteRemovesOnlyThisUsersSharesOfTheEvent)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    Person& cia = signUp("cia", "Cia", "Mas");
    auto castells = createEvent(ana, "Castells");
    auto sardanes = createEvent(ana, "Sardanes");
    // Four shares, each with its part: two of "Castells" with ben must both go, the one with cia
    // must stay, and so must ben's share of "Sardanes". A deletion that matched by event alone or
    // by user alone would take too much.
    share(ana, castells, ben);
    share(ana, castells, ben);
    share(ana, castells, cia);
    share(ana, sardanes, ben);
    auto& screen = showShared(ben);
    auto& table = screen.tableView();
    // Shared twice with ben, "Castells" is one row.
    ASSERT_TRUE(waitForRows(table, 0, 2));

    auto row = std::find_if(screen.sharedEvents().begin(), screen.sharedEvents().end(),
                            [](const EventPtr& event) { return event->title() == "Castells"; });
    ASSERT_NE(row, screen.sharedEvents().end());
    // The place in sharedEvents() is also the row in the table, so the row is found by title and
    // the test does not depend on the order of the two events.
    ASSERT_TRUE(user.chooseRowAction(table, {0, int(row - screen.sharedEvents().begin())}, "Delete"));
    // First the store, then the table: the records must be gone, and the list must follow without
    // the test asking for a reload.
    ASSERT_TRUE(waitFor([&] { return sharesOf(ben, castells).empty(); }));
    ASSERT_TRUE(waitFor([&] { return shownTexts(table, 0) == std::vector<std::string>{"Sardanes"}; }));

    EXPECT_EQ(sharesOf(ben, sardanes).size(), 1u);
    EXPECT_EQ(sharesOf(cia, castells).size(), 1u) << "another recipient keeps theirs";
    EXPECT_EQ(eventsNamed(ana, castells), 1u) << "the event is untouched";
    auto& theirs = showShared(cia);
    ASSERT_TRUE(waitForRows(theirs.tableView(), 0, 1));
    EXPECT_THAT(shownTexts(theirs.tableView(), 0), ElementsAre("Castells"));
}

TEST_F(SharedEventsTest, AnEventDeletedByItsOwnerDisappearsAlthoughItsShareRemains)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto gone = createEvent(ana, "Gone");
    share(ana, gone, ben);
    share(ana, createEvent(ana, "Kept"), ben);
    auto goneRecords = find(ana, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, gone));
    ASSERT_EQ(goneRecords.size(), 1u);
    // Deletes the event record alone. The share naming it stays in the store and now leads to
    // nothing.
    ASSERT_TRUE(remove(ana, goneRecords.front()));

    auto& screen = showShared(ben);
    ASSERT_TRUE(waitForRows(screen.tableView(), 0, 1));
    // The first row may show before the other share is resolved, so a row for the deleted event
    // still gets its chance to appear.
    letAnswersArrive(ben);
    EXPECT_THAT(shownTexts(screen.tableView(), 0), ElementsAre("Kept"));
    EXPECT_EQ(sharesOf(ben, gone).size(), 1u);
}

TEST_F(SharedEventsTest, TwoDeletionsInARowNeverLeaveADuplicateRow)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto twice = createEvent(ana, "Twice");
    share(ana, twice, ben);
    share(ana, twice, ben);
    std::vector<std::string> kept;
    for (int i = 0; i < 4; ++i) {
        kept.push_back("Kept " + std::to_string(i));
        // Days 5 to 8, one event each. With "Twice" that makes five rows from six share records.
        share(ana, createEvent(ana, kept.back(), 5 + i), ben);
    }
    auto& screen = showShared(ben);
    auto& table = screen.tableView();
    // Two share records of "Twice", one row; one "Delete" deletes both.
    ASSERT_TRUE(waitForRows(table, 0, 5));

    auto row = std::find_if(screen.sharedEvents().begin(), screen.sharedEvents().end(),
                            [](const EventPtr& event) { return event->title() == "Twice"; });
    ASSERT_TRUE(user.chooseRowAction(table, {0, int(row - screen.sharedEvents().begin())}, "Delete"));
    ASSERT_TRUE(waitFor([&] { return sharesOf(ben, twice).empty(); }));
    ASSERT_TRUE(waitFor([&] {
        auto shown = shownTexts(table, 0);
        // Accepts more than four rows on purpose. A list filled twice would show eight, pass this
        // wait and then fail the exact comparison below, instead of ending in a timeout.
        return std::find(shown.begin(), shown.end(), "Twice") == shown.end() && int(shown.size()) >= 4;
    }));
    letAnswersArrive(ben);
    EXPECT_THAT(shownTexts(table, 0), UnorderedElementsAre(kept[0], kept[1], kept[2], kept[3]));
    EXPECT_EQ(table.numberOfRows(0), 4);
}

TEST_F(SharedEventsTest, AnswersForAScreenThatIsGoneAreDropped)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    share(ana, createEvent(ana, "Castells"), ben);
    // Watches the screen without keeping it alive. The block below ends the test's own hold on it,
    // so that the window's stack is what is left to keep it.
    std::weak_ptr<SharedEventsViewController> gone;
    {
        auto screen = makeSharedEventsScreen(*ben.client);
        gone = screen;
        show(screen);
        screen->tableView();
    }
    // The person leaves before any answer: the screen goes with its stack.
    kit::Application::shared().window().setRootViewController(std::make_shared<kit::ViewController>());
    // Would fail if a request still on its way held a strong reference to the screen.
    EXPECT_TRUE(gone.expired());
    letAnswersArrive(ben);
    // An answer for the lost screen must be dropped silently, not logged as a failure.
    EXPECT_THAT(screenLines(), IsEmpty());
}

TEST_F(SharedEventsTest, FailuresAreLoggedAndLeaveTheRows)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto event = createEvent(ana, "Castells");
    share(ana, event, ben);
    // A share naming ben that ana wrote with the default rights: ben may read it, not delete it.
    auto planted = ana.client->newRecord(schema::shareEventClass);
    // Names the same event and the same recipient as the first share, so the list merges both into
    // one row and one "Delete" has to deal with both records.
    planted->setField(schema::key::eventId, store::FieldValue(event));
    planted->setField(schema::key::userId, store::FieldValue(ben.id()));
    ASSERT_TRUE(save(ana, planted));
    auto& screen = showShared(ben);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, 0, 1));

    ASSERT_TRUE(user.chooseRowAction(table, {0, 0}, "Delete"));
    // One line for two records: the refused deletion is logged, the one that succeeds is not.
    ASSERT_TRUE(waitFor([&] { return screenLines().size() == 1; }));
    // The deletion ben may make goes through and reloads; the other one is logged, and
    // its share still names the event.
    ASSERT_TRUE(waitFor([&] { return sharesOf(ben, event).size() == 1; }));
    // The row comes back, or stays, because the refused share still names the event.
    ASSERT_TRUE(waitFor([&] { return shownTexts(table, 0) == std::vector<std::string>{"Castells"}; }));

    // Returns the message that a request to the stopped store is expected to log, compared further
    // down.
    std::string unreachable = stopStore();
    // Counts what is logged already, so that the next wait looks for exactly one new line: one
    // line before, two after.
    std::size_t before = screenLines().size();
    ASSERT_TRUE(user.chooseRowAction(table, {0, 0}, "Delete"));
    ASSERT_TRUE(waitFor([&] { return screenLines().size() == before + 1; }));
    EXPECT_EQ(screenLines().back(), unreachable);
    EXPECT_EQ(table.numberOfRows(0), 1);
}

}
