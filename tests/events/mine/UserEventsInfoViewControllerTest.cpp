// My events against a real zelvio-store: the two sections, leaving a joined event and
// deleting a created one, as a person sees them and as the store holds them afterwards.

#include "ListScreenFixture.h"

#include "kit/AlertController.h"

#include "app/toolkit/DateConventions.h"
#include "app/assembly/Navigation.h"
#include "events/discover/UserEventsInfoDetailViewController.h"
#include "events/mine/EventUserViewCell.h"
#include "events/mine/UsersViewController.h"
#include "events/mine/UserEventsInfoViewController.h"

#include "kit/RefreshControl.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Checks the two sections of a user's own event list, joined and created, against the records in
// the store. Tests write events and joins through the fixture, open the screen with showMyEvents,
// wait for rows, run a row action and then compare three things: the table, the log and the
// records left behind. A joined row depends on a join record and the event it names, while a
// created row depends on the event alone, which is why deleting an event can empty rows in both
// sections. A check that something did not happen comes after letAnswersArrive, so that late
// answers have had their chance.
constexpr int joined = UserEventsInfoViewController::joinedSection;
constexpr int created = UserEventsInfoViewController::createdSection;

class UserEventsInfoTest : public ListScreenFixture {
protected:
    UserEventsInfoViewController& showMyEvents(Person& person)
    {
        return show(makeUserEventsInfoScreen(*person.client));
    }

    // Looks at join records and not at events, so it still finds a join whose event has been
    // deleted.
    std::vector<store::RecordPtr> joinsOf(Person& person, const std::string& eventId)
    {
        return find(person, store::RecordQuery(schema::joinEventClass)
                                .equals(schema::key::userId, person.id())
                                .equals(schema::key::eventId, eventId));
    }
};

TEST_F(UserEventsInfoTest, AUserWithNoEventsSeesBothHeadersAndNoRows)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    auto& screen = showMyEvents(ana);
    // Both sections are empty before the store answers too, so the answers must be in before zero
    // rows means anything.
    letAnswersArrive(ana);

    auto& table = screen.tableView();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.headerTitle(joined), "JOINED");
    EXPECT_EQ(table.headerTitle(created), "CREATED");
    EXPECT_EQ(table.numberOfRows(joined), 0);
    EXPECT_EQ(table.numberOfRows(created), 0);
}

TEST_F(UserEventsInfoTest, CreatedEventsComeEarliestFirstWithTheirDatePlaceAndPhoto)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    // The event with the later date is created first, so a list in order of creation would show
    // them the wrong way round.
    createEvent(ana, "Later", 20);
    createEvent(ana, "Sooner", 5);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, created, 2));

    EXPECT_THAT(shownTexts(table, created), ElementsAre("Sooner", "Later"));
    EXPECT_THAT(shownTexts(table, created, "locationLabel"), ElementsAre("Plaça Major, Soonertown", "Plaça Major, Latertown"));
    // Expected dates come from the screen's own events, in list order. The title check above has
    // already fixed that order, so this one ties each date label to its row.
    EXPECT_THAT(shownTexts(table, created, "dateLabel"), ElementsAre(eventDateText(screen.eventsUser()[0]->date()),
                                                                      eventDateText(screen.eventsUser()[1]->date())));
    // The photos arrive after the rows; a pull redraws them without asking the store again.
    ASSERT_TRUE(waitFor([&] { return screen.eventsUser()[0]->image() && screen.eventsUser()[1]->image(); }));
    // Both photos must be loaded before the pull, since it redraws from what the events already
    // hold.
    ASSERT_TRUE(user.pullToRefresh(table));
    auto cell = std::static_pointer_cast<EventUserViewCell>(table.cellForRow({created, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->eventUserImageView->image(), screen.eventsUser()[0]->image());
    EXPECT_FALSE(table.refreshControl()->isRefreshing());
    EXPECT_EQ(table.numberOfRows(created), 2);
}

TEST_F(UserEventsInfoTest, AnEventJoinedAndCreatedShowsInBothSectionsAndDeletingItRemovesBoth)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto own = createEvent(ana, "Own");
    auto other = createEvent(ben, "Other");
    // Three joins for two events: ana's give two joined rows, one of them her own event, and ben's
    // shows later that other people's joins outlive the event.
    join(ana, own);
    join(ana, other);
    join(ben, own);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    // Both sections are awaited together, so the test does not depend on which of them is filled
    // first.
    ASSERT_TRUE(waitFor([&] { return table.numberOfRows(joined) == 2 && table.numberOfRows(created) == 1; }));
    EXPECT_THAT(shownTexts(table, joined), UnorderedElementsAre("Own", "Other"));

    auto titles = user.rowActionTitles(table, {created, 0});
    ASSERT_TRUE(titles);
    EXPECT_THAT(*titles, ElementsAre("Delete", "Edit"));
    ASSERT_TRUE(user.chooseRowAction(table, {created, 0}, "Delete"));
    // Asked first: "Cancel" keeps it, "Delete" deletes it.
    auto* question = user.presentedAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->alertTitle(), "Delete this event?");
    EXPECT_EQ(question->message(), "\"Own\" will be deleted for everyone who joined it.");
    ASSERT_TRUE(user.chooseAlertAction("Cancel"));
    // Leaves time for a deletion sent in spite of "Cancel" to reach the store and show itself in
    // the checks below.
    letAnswersArrive(ana);
    EXPECT_EQ(table.numberOfRows(created), 1);
    EXPECT_EQ(find(ana, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, own)).size(), 1u);
    ASSERT_TRUE(user.chooseRowAction(table, {created, 0}, "Delete"));
    ASSERT_TRUE(user.chooseAlertAction("Delete this event?", "Delete"));
    // One deletion changes both sections: created goes from 1 to 0 and joined from 2 to 1.
    ASSERT_TRUE(waitFor([&] { return table.numberOfRows(created) == 0 && table.numberOfRows(joined) == 1; }));
    EXPECT_THAT(shownTexts(table, joined), ElementsAre("Other"));
    EXPECT_TRUE(log.contains("Evento borrado correctamente"));

    // Only the event record goes: the join records that name it stay, and find nothing.
    EXPECT_THAT(find(ana, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, own)), IsEmpty());
    EXPECT_EQ(joinsOf(ana, own).size(), 1u);
    EXPECT_EQ(joinsOf(ben, own).size(), 1u);
}

TEST_F(UserEventsInfoTest, LeavingAnEventDeletesOnlyThisUsersJoinRecord)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto event = createEvent(ben, "Castells");
    join(ana, event);
    // A second join for the same event. Leaving must match user and event together, or ben would
    // be taken out as well.
    join(ben, event);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, joined, 1));

    auto titles = user.rowActionTitles(table, {joined, 0});
    ASSERT_TRUE(titles);
    EXPECT_THAT(*titles, ElementsAre("Not Join"));
    ASSERT_TRUE(user.chooseRowAction(table, {joined, 0}, "Not Join"));
    ASSERT_TRUE(waitForRows(table, joined, 0));
    EXPECT_TRUE(log.contains("Ya no sigues el evento"));

    EXPECT_THAT(joinsOf(ana, event), IsEmpty());
    EXPECT_EQ(joinsOf(ben, event).size(), 1u);
    // The event must outlive the leaving, since ana gives up her place in it and not the event.
    EXPECT_EQ(find(ana, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, event)).size(), 1u);
}

TEST_F(UserEventsInfoTest, TwoJoinRecordsForOneEventShowOneRowWhoseNotJoinDeletesBoth)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto event = createEvent(ben, "Twice");
    join(ana, event);
    join(ana, event);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, joined, 1));
    // The first join already gives one row. The wait lets the second one arrive, which must not
    // add another.
    letAnswersArrive(ana);
    EXPECT_THAT(shownTexts(table, joined), ElementsAre("Twice"));

    ASSERT_TRUE(user.chooseRowAction(table, {joined, 0}, "Not Join"));
    ASSERT_TRUE(waitFor([&] { return joinsOf(ana, event).empty(); }));
    ASSERT_TRUE(waitFor([&] {
        auto lines = log.lines();
        // One line is logged for each deleted record, so two are expected. The log is awaited
        // apart from the store, because a record can be gone there before the client has handled
        // the answer.
        return std::count(lines.begin(), lines.end(), "Ya no sigues el evento") == 2;
    }));
    EXPECT_EQ(table.numberOfRows(joined), 0);
}

TEST_F(UserEventsInfoTest, AJoinRecordWhoseEventWasDeletedShowsNoRow)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto gone = createEvent(ben, "Gone");
    join(ana, gone);
    auto goneRecords = find(ben, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, gone));
    ASSERT_EQ(goneRecords.size(), 1u);
    ASSERT_TRUE(remove(ben, goneRecords.front()));
    // Gives the test a row to wait for. With the dangling join alone, zero rows would be true
    // before anything had loaded.
    join(ana, createEvent(ben, "Kept"));

    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, joined, 1));
    letAnswersArrive(ana);
    EXPECT_THAT(shownTexts(table, joined), ElementsAre("Kept"));
    EXPECT_EQ(joinsOf(ana, gone).size(), 1u) << "the dangling join record is not removed";
}

TEST_F(UserEventsInfoTest, AFailedLoadIsLoggedAndLeavesTheListsEmpty)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    createEvent(ana, "Mine");
    // Stopped before the screen opens, so that its first loads are the ones to fail.
    std::string unreachable = stopStore();
    auto& screen = showMyEvents(ana);
    // Two lines, because the joined and the created list are loaded separately and each load logs
    // its own failure.
    ASSERT_TRUE(waitFor([&] { return screenLines().size() == 2; }));
    EXPECT_THAT(screenLines(), ElementsAre(unreachable, unreachable));
    EXPECT_EQ(screen.tableView().numberOfRows(created), 0);
    EXPECT_EQ(screen.tableView().numberOfRows(joined), 0);
}

TEST_F(UserEventsInfoTest, FailedRowActionsAreLoggedAndLeaveTheRows)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    // Records naming ana that only ben may change: ana's deletions of them fail.
    auto event = createEvent(ben, "Not hers to change");
    // The last argument makes ben the writer of a join that names ana. It shows in her list, but
    // the right to delete it is his.
    join(ana, event, &ben);
    auto planted = find(ben, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, event)).front();
    // Puts ana's id on ben's event, which places it in her created section while the rights to the
    // record stay with him. The change is saved as ben, since he is the one allowed to make it.
    planted->setField(schema::key::userId, store::FieldValue(ana.id()));
    ASSERT_TRUE(save(ben, planted));

    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitFor([&] { return table.numberOfRows(joined) == 1 && table.numberOfRows(created) == 1; }));

    ASSERT_TRUE(user.chooseRowAction(table, {joined, 0}, "Not Join"));
    ASSERT_TRUE(user.chooseRowAction(table, {created, 0}, "Delete"));
    // The confirmation must be answered too, or no deletion would be tried and there would be no
    // second failure to wait for.
    ASSERT_TRUE(user.chooseAlertAction("Delete this event?", "Delete"));
    // At least one line for each of the two refused actions. The call after it brings in the rest,
    // so that a success message arriving late would be caught too.
    ASSERT_TRUE(waitFor([&] { return screenLines().size() >= 2; }));
    letAnswersArrive(ana);
    EXPECT_FALSE(log.contains("Ya no sigues el evento"));
    EXPECT_FALSE(log.contains("Evento borrado correctamente"));
    // The rows must still be there: a row may leave the list after a deletion that succeeded, not
    // at the tap.
    EXPECT_EQ(table.numberOfRows(joined), 1);
    EXPECT_EQ(table.numberOfRows(created), 1);

    // With the store gone, the queries before the deletions fail too; the rows stay.
    std::string unreachable = stopStore();
    std::size_t before = screenLines().size();
    ASSERT_TRUE(user.chooseRowAction(table, {joined, 0}, "Not Join"));
    // Exactly one new line: the lookup of the join records fails, so no deletion follows that
    // could log another.
    ASSERT_TRUE(waitFor([&] { return screenLines().size() == before + 1; }));
    EXPECT_EQ(screenLines().back(), unreachable);
    EXPECT_EQ(table.numberOfRows(joined), 1);
    EXPECT_EQ(table.numberOfRows(created), 1);
}

TEST_F(UserEventsInfoTest, ATappedRowOpensItsOwnEventDetailWithThatSameEventAndShareLeadsOn)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    // One event in each section, so that row 0 is the expected one in both and the loop can treat
    // them alike.
    join(ana, createEvent(ben, "Joined"));
    createEvent(ana, "Created");
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitFor([&] { return table.numberOfRows(joined) == 1 && table.numberOfRows(created) == 1; }));

    for (int section : {joined, created}) {
        SCOPED_TRACE(section);
        // Taken from the list that belongs to the section. The comparison below is between
        // pointers, so it asks for the same object and not for equal content.
        const EventPtr& expected = section == joined ? screen.eventsJoin()[0] : screen.eventsUser()[0];
        ASSERT_TRUE(user.selectRow(table, {section, 0}));
        auto* detail = dynamic_cast<UserEventsInfoDetailViewController*>(user.visibleScreen());
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->event, expected) << "the row's own shared event, not a copy";
        // Back to the list before the next turn, which selects its row in this same table.
        ASSERT_TRUE(user.tapBack());
        EXPECT_EQ(user.visibleScreen(), &screen);
    }

    // From the detail of an own event on to the share screen, with the same event.
    ASSERT_TRUE(user.selectRow(table, {created, 0}));
    auto* detail = dynamic_cast<UserEventsInfoDetailViewController*>(user.visibleScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->navigationItem().rightBarButtonItem()->title(), "Share");
    ASSERT_TRUE(user.tap(*detail->navigationItem().rightBarButtonItem()));
    auto* share = dynamic_cast<UsersViewController*>(user.visibleScreen());
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->event, screen.eventsUser()[0]);
    // Two people have signed up and one row is expected, so the share screen leaves out ana
    // herself and lists ben.
    ASSERT_TRUE(waitForRows(*share->tableView, 0, 1));
    // The title on the share screen shows that the event was handed on before the screen filled
    // its labels.
    EXPECT_EQ(share->titleEventLabel->text(), "Created");
}

TEST_F(UserEventsInfoTest, TheRowActionsWearTheirRed)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    auto event = createEvent(ana, "Mine");
    join(ana, event);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitFor([&] { return table.numberOfRows(joined) == 1 && table.numberOfRows(created) == 1; }));
    for (int section : {joined, created}) {
        // Asks the table for the actions without running them, so no record changes and both
        // sections can be checked in one test.
        auto actions = table.swipeActions({section, 0});
        // A created row has "Edit" after its "Delete".
        ASSERT_EQ(actions.size(), section == created ? 2u : 1u);
        // The red comes from the background colour set on the action, not from its style, which
        // stays normal. "Delete" is first in a created row, so index 0 is the red action in both
        // sections.
        EXPECT_EQ(actions[0]->style(), kit::TableViewRowActionStyle::normal);
        EXPECT_EQ(actions[0]->backgroundColor(), kit::Color::rgb(0.7126089, 0.09929945, 0.012609309));
    }
}

TEST_F(UserEventsInfoTest, ARowActionTappedTwiceBeforeTheStoreAnswersRunsOnce)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto theirs = createEvent(ben, "Theirs", 3);
    auto mine = createEvent(ana, "Mine", 4);
    // Two events of different people, so that leaving the one and deleting the other touch
    // separate records and the two guards are tested apart.
    join(ana, theirs);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, joined, 1));
    ASSERT_TRUE(waitForRows(table, created, 1));

    // Each second tap comes while the first one's lookup is on its way: were it sent, it
    // would find the same record and delete it a second time, and log that failure.
    ASSERT_TRUE(user.chooseRowAction(table, {joined, 0}, "Not Join"));
    ASSERT_TRUE(user.chooseRowAction(table, {joined, 0}, "Not Join"));
    // Both turns go through the whole path, question included. The second question still comes up
    // and can be confirmed, but must not lead to a second deletion.
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(user.chooseRowAction(table, {created, 0}, "Delete"));
        ASSERT_TRUE(user.chooseAlertAction(UserEventsInfoViewController::deleteConfirmationTitle, "Delete"));
    }
    ASSERT_TRUE(waitFor([&] { return table.numberOfRows(joined) == 0 && table.numberOfRows(created) == 0; }));
    // The rows are gone after the first deletion of each kind. A second one would fail later, so
    // its line must have time to reach the log.
    letAnswersArrive(ana);
    // The whole log is compared: two actions tapped twice give two lines. A repeated lookup that
    // led to another deletion would add a third.
    EXPECT_THAT(screenLines(), UnorderedElementsAre("Ya no sigues el evento", "Evento borrado correctamente"));
    EXPECT_THAT(joinsOf(ana, theirs), IsEmpty());
    EXPECT_THAT(find(ana, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, mine)), IsEmpty());
}

}
