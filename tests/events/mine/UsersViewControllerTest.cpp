// The share screen against a real zelvio-store: who is listed, what a tap writes and
// confirms, what a failure does, and who may read and delete the share record.

#include "ListScreenFixture.h"

#include "app/assembly/Navigation.h"
#include "backend/RecordConversion.h"
#include "events/mine/SharedEventsViewController.h"
#include "events/mine/UsersViewCell.h"
#include "events/mine/UsersViewController.h"

#include "kit/ActivityIndicatorView.h"
#include "kit/AlertController.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Most tests combine the same steps: ownEvent creates an event and reads it back, showUsers puts
// the screen up and waits for its rows, and shareAndConfirm taps a row and closes the alert.
// sharesTo then asks the store itself, so the written record is checked apart from what the screen
// says.
class UsersTest : public ListScreenFixture {
protected:
    // The event `owner` created, as the detail screen hands it over.
    EventPtr ownEvent(Person& owner, const std::string& title)
    {
        auto id = createEvent(owner, title);
        // The event is read back by its id and converted from the record, so the screen gets what
        // the store holds and not an object put together by the test.
        auto records = find(owner, store::RecordQuery(schema::eventClass).equals(schema::key::objectId, id));
        EXPECT_EQ(records.size(), 1u);
        // EXPECT_EQ records a failure but lets the function run on, so the empty case needs its
        // own way out before front() is called.
        return records.empty() ? nullptr : eventFromRecord(*records.front(), *owner.client);
    }

    // `expectedRows` leaves out the sharer: with Ana, Ben and Cia signed up and Ana sharing, it is
    // 2. The event is set before the screen is shown. A timeout fails the test but still returns
    // the screen.
    UsersViewController& showUsers(Person& sharer, EventPtr event, int expectedRows)
    {
        auto screen = makeUsersScreen(*sharer.client);
        screen->event = std::move(event);
        auto& shown = show(screen);
        EXPECT_TRUE(waitForRows(*shown.tableView, 0, expectedRows));
        return shown;
    }

    // `reader` is the account that asks, `recipient` the one the shares are addressed to. An empty
    // answer can mean that no share exists or that the reader may not see it, so a test of access
    // must also show, through another reader, that the records are there.
    std::vector<store::RecordPtr> sharesTo(Person& reader, Person& recipient)
    {
        return find(reader, store::RecordQuery(schema::shareEventClass).equals(schema::key::userId, recipient.id()));
    }

    // Taps row `row` and waits for the alert, which it closes; returns its message.
    std::string shareAndConfirm(UsersViewController& screen, int row)
    {
        EXPECT_TRUE(user.selectRow(*screen.tableView, {0, row}));
        // Checked before the first wait: once waitFor lets the store's answer in, the freeze may
        // already be over.
        EXPECT_TRUE(kit::Application::shared().isIgnoringInteractionEvents()) << "frozen while the share is saved";
        EXPECT_TRUE(waitFor([&] { return user.presentedAlert() != nullptr; }));
        auto* alert = user.presentedAlert();
        // The empty string matches no expected message, and a caller that drops the result still
        // has the failure recorded above.
        if (!alert)
            return {};
        EXPECT_EQ(alert->alertTitle(), "Event Shared");
        std::string message = alert->message().value_or("");
        EXPECT_TRUE(user.chooseAlertAction("OK"));
        // Waiting until the alert is gone lets the next tap in the same test reach the table.
        EXPECT_TRUE(waitFor([&] { return user.presentedAlert() == nullptr; }));
        return message;
    }
};

TEST_F(UsersTest, EveryOtherAccountIsListedByNameAndOnlyTheCurrentOneIsLeftOut)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    // Carla signs up before Berta, so the expected order Berta, Carla cannot come from the order
    // of signing up.
    signUp("carla", "Carla", "Vidal");
    signUp("berta", "Berta", "Soler");
    auto& screen = showUsers(ana, ownEvent(ana, "Castells"), 2);

    EXPECT_EQ(screen.titleEventLabel->text(), "Castells");
    EXPECT_THAT(shownTexts(*screen.tableView, 0, "nameLabel"), ElementsAre("Berta", "Carla"));
    EXPECT_THAT(shownTexts(*screen.tableView, 0, "surnameLabel"), ElementsAre("Soler", "Vidal"));
    // Both rows are already there; letting the remaining answers in shows that no late one adds a
    // row.
    letAnswersArrive(ana);
    EXPECT_EQ(screen.tableView->numberOfRows(0), 2);
}

TEST_F(UsersTest, PhotosAreRoundArriveSmallAndShowAfterAPull)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    signUp("berta", "Berta", "Soler", photoJpeg(1200, 800));
    auto& screen = showUsers(ana, ownEvent(ana, "Castells"), 1);
    // showUsers waited for the row, not for its photo, which can arrive later.
    ASSERT_TRUE(waitFor([&] { return screen.users()[0]->image() != nullptr; }));
    const auto& photo = screen.users()[0]->image();
    // Read at an eighth, the least that still covers the 50-point frame; aspect kept.
    EXPECT_EQ(photo->width(), 150);
    // 1200 x 800 divided by 8 is 150 x 100, so the 3:2 shape is unchanged.
    EXPECT_EQ(photo->height(), 100);

    ASSERT_TRUE(user.pullToRefresh(*screen.tableView));
    auto cell = std::static_pointer_cast<UsersViewCell>(screen.tableView->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->imageUser->image(), photo);
    // 25 is half of the 50-point side, which makes the square frame a circle; masksToBounds cuts
    // the picture to it.
    EXPECT_EQ(cell->imageUser->layer().cornerRadius(), 25);
    EXPECT_TRUE(cell->imageUser->layer().masksToBounds());
    EXPECT_FALSE(screen.tableView->refreshControl()->isRefreshing());
}

// All three recipients sign up first, so every screen in the second loop lists three rows and
// recipient i stays in row i. The stored names carry a leading letter, 'B' + i, that fixes this
// order: "BBerta", "CJoan Pere", "DÈlia".
TEST_F(UsersTest, TheConfirmationJoinsTitleNameAndSurnameExactly)
{
    struct Case {
        const char* title;
        const char* name;
        const char* surname;
        // Used to label a failing case; the text compared is put together in the second loop,
        // because the stored names carry the extra letter.
        const char* message;
    };
    const Case cases[] = {
        {"Castells", "Berta", "Soler", "The event Castells has been shared with Berta Soler"},
        {"Festa Major 2027", "Joan Pere", "de la Rosa", "The event Festa Major 2027 has been shared with Joan Pere de la Rosa"},
        {"Sardanes!", "Èlia", "Ñúñez", "The event Sardanes! has been shared with Èlia Ñúñez"},
    };
    Person& ana = signUp("ana", "Ana", "Puig");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].message);
        // Names sort after "Ana"'s recipients so far: each new one is the last row.
        signUp("user" + std::to_string(i), std::string(1, char('B' + i)) + cases[i].name, cases[i].surname);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].message);
        auto& screen = showUsers(ana, ownEvent(ana, cases[i].title), int(std::size(cases)));
        // For i = 1 this gives "The event Festa Major 2027 has been shared with CJoan Pere de la
        // Rosa". The cast to char is needed because 'B' + i is a number.
        std::string expected = std::string("The event ") + cases[i].title + " has been shared with " +
                               char('B' + i) + cases[i].name + " " + cases[i].surname;
        EXPECT_EQ(shareAndConfirm(screen, int(i)), expected);
        EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
        EXPECT_FALSE(screen.activityIndicator()->isAnimating());
    }
}

TEST_F(UsersTest, ATapWritesOneShareRecordNamingEventRecipientAndSharer)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    // Kept in a local because its id is compared below; showUsers takes its own copy of the
    // pointer and moves from that.
    auto event = ownEvent(ana, "Castells");
    auto& screen = showUsers(ana, event, 1);
    EXPECT_EQ(shareAndConfirm(screen, 0), "The event Castells has been shared with Ben Roca");

    // Ben does the reading, so this also shows that a recipient can find a share addressed to him.
    auto shares = sharesTo(ben, ben);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]->text(schema::key::eventId), event->eventId());
    EXPECT_EQ(shares[0]->text(schema::key::userId), ben.id());
    EXPECT_EQ(shares[0]->text(schema::key::currentUserId), ana.id());
}

TEST_F(UsersTest, SharingTwiceWritesTwoRecordsAndTheRecipientSeesTheEventOnce)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto& screen = showUsers(ana, ownEvent(ana, "Castells"), 1);
    shareAndConfirm(screen, 0);
    shareAndConfirm(screen, 0);
    // The store keeps both records, so it is the recipient's list that has to reduce them to one
    // row.
    EXPECT_EQ(sharesTo(ben, ben).size(), 2u);

    auto& list = show(makeSharedEventsScreen(*ben.client));
    ASSERT_TRUE(waitForRows(list.tableView(), 0, 1));
    // A second "Castells" row could still come with a later answer, so one row is not taken as
    // final until the answers are in.
    letAnswersArrive(ben);
    EXPECT_THAT(shownTexts(list.tableView(), 0), ElementsAre("Castells"));
}

TEST_F(UsersTest, AFailedShareIsLoggedStopsTheIndicatorAndSaysWhy)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    signUp("ben", "Ben", "Roca");
    auto& screen = showUsers(ana, ownEvent(ana, "Castells"), 1);
    // Stopped after the rows have loaded, since there would be nobody to tap otherwise. The
    // returned text is what both the log line and the alert must carry.
    std::string unreachable = stopStore();

    ASSERT_TRUE(user.selectRow(*screen.tableView, {0, 0}));
    ASSERT_TRUE(waitFor([&] { return !screenLines().empty(); }));
    EXPECT_THAT(screenLines(), ElementsAre(unreachable));
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(screen.activityIndicator()->isAnimating());
    // Waited for separately, so the test does not depend on the alert being up as soon as the line
    // is logged.
    ASSERT_TRUE(waitFor([&] { return user.presentedAlert() != nullptr; }));
    EXPECT_EQ(user.presentedAlert()->alertTitle(), "Event not shared");
    EXPECT_EQ(user.presentedAlert()->message(), std::optional<std::string>(unreachable));
    ASSERT_TRUE(user.chooseAlertAction("OK"));
    // The person may tap again: the screen is not frozen.
    EXPECT_TRUE(user.selectRow(*screen.tableView, {0, 0}));
    // A second log line proves that the second tap really started another attempt.
    ASSERT_TRUE(waitFor([&] { return screenLines().size() == 2; }));
}

TEST_F(UsersTest, AFailedLoadIsLoggedAndListsNobody)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    signUp("ben", "Ben", "Roca");
    auto event = ownEvent(ana, "Castells");
    // The event has to be fetched before the store stops, because ownEvent reads it from there.
    std::string unreachable = stopStore();
    auto screen = makeUsersScreen(*ana.client);
    screen->event = event;
    auto& shown = show(screen);
    // An empty table alone could also mean that no answer has come yet; the log line shows that
    // the load has failed.
    ASSERT_TRUE(waitFor([&] { return !screenLines().empty(); }));
    EXPECT_THAT(screenLines(), ElementsAre(unreachable));
    EXPECT_EQ(shown.tableView->numberOfRows(0), 0);
}

TEST_F(UsersTest, TheShareRecordIsReadAndDeletedByItsSharerAndRecipientAndReadByNobodyElse)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    Person& cia = signUp("cia", "Cia", "Mas");
    auto& screen = showUsers(ana, ownEvent(ana, "Castells"), 2);
    shareAndConfirm(screen, 0);   // Ben, before Cia by name
    // Two shares are needed so that recipient and sharer can each delete one.
    shareAndConfirm(screen, 0);

    // Nobody else reads it: not by who receives it, nor by what it shares.
    EXPECT_THAT(sharesTo(cia, ben), IsEmpty());
    EXPECT_THAT(find(cia, store::RecordQuery(schema::shareEventClass)), IsEmpty());
    auto asRecipient = sharesTo(ben, ben);
    auto asSharer = sharesTo(ana, ben);
    ASSERT_EQ(asRecipient.size(), 2u);
    ASSERT_EQ(asSharer.size(), 2u);
    // Cia cannot find the record herself, so she is handed the one Ben read.
    EXPECT_FALSE(remove(cia, asRecipient[0])) << "nor deletes it";

    EXPECT_TRUE(remove(ben, asRecipient[0]));
    // Index 1 here and index 0 above are meant to be different records, which relies on both
    // queries returning the shares in the same order. The empty result below confirms that both
    // are gone.
    EXPECT_TRUE(remove(ana, asSharer[1]));
    EXPECT_THAT(sharesTo(ana, ben), IsEmpty());
}

TEST_F(UsersTest, ASecondTapWhileAShareIsOnItsWayWritesNoSecondShare)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    auto& screen = showUsers(ana, ownEvent(ana, "Castells"), 1);
    ASSERT_TRUE(user.selectRow(*screen.tableView, {0, 0}));
    EXPECT_FALSE(user.selectRow(*screen.tableView, {0, 0})) << "the screen is frozen until the answer";
    ASSERT_TRUE(waitFor([&] { return user.presentedAlert() != nullptr; }));
    ASSERT_TRUE(user.chooseAlertAction("OK"));
    // Gives a wrongly sent second share time to reach the store before the records are counted.
    letAnswersArrive(ana);
    EXPECT_EQ(sharesTo(ben, ben).size(), 1u);
}

}
