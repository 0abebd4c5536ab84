// The lists of my events and shared with me reach every record however many there are:
// 250 created, joined or shared events, scrolled through as a person scrolls, in date
// order, each once, while another device deletes and adds events between the pages.

#include "ListScreenFixture.h"
#include "events/PagedScrolling.h"

#include "app/assembly/Navigation.h"
#include "events/mine/PageFooter.h"
#include "backend/EventPages.h"
#include "events/mine/SharedEventsViewController.h"
#include "events/mine/UserEventsInfoViewController.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

using pagedtest::createManyEvents;
using pagedtest::scrollToTheEnd;
using pagedtest::titlesOf;

namespace {

constexpr int joined = UserEventsInfoViewController::joinedSection;
constexpr int created = UserEventsInfoViewController::createdSection;
constexpr int manyEvents = 250;

class PagedListsTest : public ListScreenFixture {
protected:
    std::vector<std::string> createEvents(Person& owner, const std::string& prefix, int count, int firstDay = 10)
    {
        return createManyEvents(*owner.client, prefix, count, firstDay);
    }

    void deleteEvent(Person& owner, const std::string& eventId)
    {
        for (const auto& record : find(owner, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, eventId)))
            EXPECT_TRUE(remove(owner, record));
    }

    // `person` logged in on a device of their own besides the first.
    Person& secondDevice(Person& person)
    {
        auto& device = people.emplace_back();
        device.client = makeClient(device.folder.path());
        auto account = await<base::Result<store::UserAccountPtr>>([&](auto done) {
            device.client->logIn(person.account->username(), "correct horse " + person.account->username(), done);
        });
        EXPECT_TRUE(account) << (account ? "" : account.error().message);
        device.account = account ? *account : person.account;
        return device;
    }

    UserEventsInfoViewController& showMyEvents(Person& person)
    {
        return show(makeUserEventsInfoScreen(*person.client));
    }
};

}

TEST_F(PagedListsTest, EveryCreatedEventIsReachedByScrollingOnceInDateOrderWhileAnotherDeviceDeletesAndAdds)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    auto ids = createEvents(ana, "Mine", manyEvents);
    Person& anasTablet = secondDevice(ana);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, created, EventPages::pageSize + 1));

    // Once two pages are shown, ana's other device deletes one not shown yet, and adds one
    // after all and one before all (which the list, read from its start already, leaves).
    int page = 0;
    auto count = scrollToTheEnd(table, created, [&] {
        if (++page != 1)
            return;
        deleteEvent(anasTablet, ids[210]);
        createEvents(anasTablet, "Later", 1, 400);
        createEvents(anasTablet, "Sooner", 1, 1);
    });

    auto expected = pagedtest::numberedTitles("Mine", 0, manyEvents, {210});
    expected.push_back("Later 000");
    EXPECT_EQ(titlesOf(screen.eventsUser()), expected);
    EXPECT_EQ(count, std::to_string(expected.size()) + " events");
    EXPECT_EQ(table.numberOfRows(created), int(expected.size()) + 1);
}

TEST_F(PagedListsTest, EveryJoinedEventIsReachedByScrollingOnceInDateOrderWhileItsCreatorDeletesSome)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto ids = createEvents(ben, "Theirs", manyEvents);
    // Joined in an order of their own: the list is in date order all the same.
    for (std::size_t i = 0; i < ids.size(); ++i)
        join(ana, ids[(i * 97) % ids.size()]);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, joined, EventPages::pageSize + 1));

    int page = 0;
    auto count = scrollToTheEnd(table, joined, [&] {
        ++page;
        if (page == 1) {
            // One already shown (it stays on screen) and one not shown yet.
            deleteEvent(ben, ids[50]);
            deleteEvent(ben, ids[220]);
            join(ana, createEvents(ben, "Joined later", 1, 400)[0]);
        }
    });

    // The joins are read once, when the list loads: one made meanwhile waits for the next.
    EXPECT_EQ(titlesOf(screen.eventsJoin()), pagedtest::numberedTitles("Theirs", 0, manyEvents, {220}));
    EXPECT_EQ(count, std::to_string(manyEvents - 1) + " events");
    auto rows = titlesOf(screen.eventsJoin());
    EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size());
}

TEST_F(PagedListsTest, EverySharedEventIsReachedByScrollingOnceInDateOrder)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto ids = createEvents(ana, "Shared", manyEvents);
    for (std::size_t i = ids.size(); i-- > 0;)
        share(ana, ids[i], ben);
    auto& screen = show(makeSharedEventsScreen(*ben.client));
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, 0, EventPages::pageSize + 1));

    int page = 0;
    auto count = scrollToTheEnd(table, 0, [&] {
        if (++page != 1)
            return;
        deleteEvent(ana, ids[40]);
        deleteEvent(ana, ids[230]);
    });

    EXPECT_EQ(titlesOf(screen.sharedEvents()), pagedtest::numberedTitles("Shared", 0, manyEvents, {230}));
    EXPECT_EQ(count, std::to_string(manyEvents - 1) + " events");
}

TEST_F(PagedListsTest, AListOfOnePageHasNoFooterRowAndItsFooterRowOpensNothing)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    createEvents(ana, "Few", 3);
    auto& screen = showMyEvents(ana);
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, created, 3));
    letAnswersArrive(ana);
    EXPECT_EQ(table.numberOfRows(created), 3);

    createEvents(ana, "More", EventPages::pageSize);
    auto& again = showMyEvents(ana);
    ASSERT_TRUE(waitForRows(again.tableView(), created, EventPages::pageSize + 1));
    auto footerRow = kit::IndexPath{created, EventPages::pageSize};
    EXPECT_FALSE(user.chooseRowAction(again.tableView(), footerRow, "Delete")) << "the footer row offers no action";
    ASSERT_TRUE(user.selectRow(again.tableView(), footerRow));
    EXPECT_EQ(user.visibleScreen(), &again) << "the footer row opens nothing";
}
