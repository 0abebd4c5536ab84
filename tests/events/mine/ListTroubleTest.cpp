// What the list screens of my events and sharing show when their store does not answer
// (paused with SIGSTOP) or is gone (killed): the client's words and "Try again" in place
// of rows, never an empty list; once the store is back, "Try again" shows the real rows,
// once each. And what they say when there is nothing to list.

#include "ListScreenFixture.h"

#include "app/assembly/Navigation.h"
#include "app/toolkit/StatusPanel.h"
#include "events/mine/SharedEventsViewController.h"
#include "events/mine/UserEventsInfoViewController.h"
#include "events/mine/UsersViewController.h"
#include "support/StoreFailures.h"

#include "kit/Button.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

using namespace std::chrono_literals;

// Puts three list screens in front of a store that fails and comes back, and then in front of one
// with nothing to list. Each entry of screens() says how to open a screen, where its table is and
// which single row to expect, so one loop runs the same steps on all three. statusOf and
// tryAgainOf read the table's background view, where the status takes the place of rows. Order
// matters in a round: the store fails before the screen opens and is mended before "Try again" is
// tapped, so the first load meets the failure and the second does not.
class ListTroubleTest : public ListScreenFixture {
protected:
    // What stands in place of `table`'s rows now: its status line, or "" for none.
    static std::string statusOf(kit::TableView& table)
    {
        if (!table.backgroundView())
            return "";
        // The cast gives null both when no view has this identifier and when that view is not a
        // label, so either case reads as "" and a wait for a message simply goes on.
        auto* line = dynamic_cast<kit::Label*>(table.backgroundView()->viewWithIdentifier("statusText"));
        return line ? line->text() : "";
    }

    // Null means that no button is offered. The test of empty lists counts on this to tell
    // "nothing here" from "could not load".
    static kit::Button* tryAgainOf(kit::TableView& table)
    {
        if (!table.backgroundView())
            return nullptr;
        return dynamic_cast<kit::Button*>(table.backgroundView()->viewWithIdentifier("statusActionButton"));
    }

    // `person` waits at most `wait` for each load from now on.
    void waitAtMost(Person& person, std::chrono::milliseconds wait)
    {
        // Starts from the fixture's configuration for the same server and folder, so that the wait
        // is the one setting changed here.
        auto configuration = StoreClientFixture::configurationFor(server, person.folder.path());
        configuration.loadWait = wait;
        person.client->configureStore(configuration);
    }

    // One list screen: how it is opened for `viewer`, its table, and what one row shows.
    struct Screen {
        const char* name;
        // The test is passed in because screens() is static and its functions have no `this` to
        // call show() on.
        std::function<kit::ViewController&(ListTroubleTest&, Person& viewer, const std::string& eventId)> open;
        // Casts without a check, so it must be given the screen that `open` of the same entry
        // returned.
        std::function<kit::TableView&(kit::ViewController&)> table;
        int section;
        std::string labelIdentifier;
        std::string row;   // what the one row shows once the store is back
    };

    static std::vector<Screen> screens()
    {
        return {
            {"my events",
             [](ListTroubleTest& test, Person& viewer, const std::string&) -> kit::ViewController& {
                 return test.show(makeUserEventsInfoScreen(*viewer.client));
             },
             [](kit::ViewController& screen) -> kit::TableView& { return static_cast<UserEventsInfoViewController&>(screen).tableView(); },
             UserEventsInfoViewController::joinedSection, "titleLabel", "Picnic"},
            {"shared with me",
             [](ListTroubleTest& test, Person& viewer, const std::string&) -> kit::ViewController& {
                 return test.show(makeSharedEventsScreen(*viewer.client));
             },
             [](kit::ViewController& screen) -> kit::TableView& { return static_cast<SharedEventsViewController&>(screen).tableView(); },
             0, "titleLabel", "Picnic"},
            {"sharing an event",
             [](ListTroubleTest& test, Person& viewer, const std::string&) -> kit::ViewController& {
                 auto screen = makeUsersScreen(*viewer.client);
                 // The event is set before the screen is shown. It is made in memory with the id
                 // "e" and never saved, so this screen needs no event in the store to list people.
                 screen->event = Event::make("e", "Own", "", nullptr, viewer.id(), std::chrono::system_clock::now(), "Music",
                                             std::nullopt, std::nullopt, std::nullopt);
                 return test.show(screen);
             },
             [](kit::ViewController& screen) -> kit::TableView& { return *static_cast<UsersViewController&>(screen).tableView; },
             0, "nameLabel", "Ben"},
        };
    }
};

TEST_F(ListTroubleTest, AStoreThatDoesNotAnswerOrIsGoneIsToldInPlaceOfTheRowsAndTryAgainShowsThemOnceItIsBack)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    // One event serves the three screens: ana has joined it, it is shared with her, and its
    // creator ben is the one other person she can share with. It is made once, before the loop, so
    // every round also expects the mended store to hold the same data.
    std::string picnic = createEvent(ben, "Picnic");
    join(ana, picnic);
    share(ben, picnic, ana);
    // Shortened after the setup, so that sign-ups and saves keep the usual wait while a paused
    // store is given up on after one second.
    waitAtMost(ana, 1s);

    for (const auto& screenCase : screens()) {
        for (const auto& failure : testsupport::storeFailures()) {
            SCOPED_TRACE(std::string(screenCase.name) + ", store " + failure.name);
            // Clears what the previous round left in the shared application, so that the screen
            // opened next is the one under test.
            kit::Application::shared().reset();
            failure.fail(server);
            auto& screen = screenCase.open(*this, ana, picnic);
            auto& table = screenCase.table(screen);
            ASSERT_TRUE(waitFor([&] { return statusOf(table) == failure.message; })) << "shows: " << statusOf(table);
            // A failed table may have no sections at all. Its section is then not asked for its
            // rows and counts as 0.
            EXPECT_EQ(table.numberOfSections() == 0 ? 0 : table.numberOfRows(screenCase.section), 0);
            auto* tryAgain = tryAgainOf(table);
            ASSERT_NE(tryAgain, nullptr);
            EXPECT_EQ(tryAgain->title(kit::ControlState::normal), "Try again");

            failure.mend(server);
            ASSERT_TRUE(user.tap(*tryAgain));
            // The section count is checked first, so that rows are not asked of a section that the
            // table does not have yet.
            ASSERT_TRUE(waitFor([&] { return table.numberOfSections() > screenCase.section &&
                                             table.numberOfRows(screenCase.section) == 1; }));
            // One row may be there before all answers are in. Letting the rest arrive gives a late
            // answer of the failed load the chance to add a second row, which the next check would
            // catch.
            letAnswersArrive(ana);
            EXPECT_THAT(shownTexts(table, screenCase.section, screenCase.labelIdentifier), ElementsAre(screenCase.row))
                << "the real row, once: no answer of the failed round adds another";
            EXPECT_EQ(statusOf(table), "");
        }
    }
}

TEST_F(ListTroubleTest, AListWithNothingInItSaysSoInALineOfText)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    struct Case {
        // Opens the screen and returns its table. The functions hold `ana` by reference, so they
        // must run within this test.
        std::function<kit::TableView&()> open;
        const char* line;
    };
    const std::vector<Case> cases{
        {[&]() -> kit::TableView& { return show(makeUserEventsInfoScreen(*ana.client)).tableView(); },
         "You have not joined or created any events yet."},
        {[&]() -> kit::TableView& { return show(makeSharedEventsScreen(*ana.client)).tableView(); },
         "No one has shared an event with you yet."},
        {[&]() -> kit::TableView& {
             auto screen = makeUsersScreen(*ana.client);
             screen->event = Event::make("e", "Own", "", nullptr, ana.id(), std::chrono::system_clock::now(), "Music",
                                         std::nullopt, std::nullopt, std::nullopt);
             return *show(screen).tableView;
         },
         "There is no one else to share with yet."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.line);
        kit::Application::shared().reset();
        auto& table = each.open();
        // Checked straight after opening, without a wait, so the loading line has to be there from
        // the start and not come with the first answer.
        EXPECT_EQ(statusOf(table), statusText::loading) << "before any answer";
        ASSERT_TRUE(waitFor([&] { return statusOf(table) == each.line; })) << "shows: " << statusOf(table);
        // An empty list is a proper answer and not a failure, so there is nothing to try again.
        EXPECT_EQ(tryAgainOf(table), nullptr);
    }
}

}
