// The detail screen as people taking part in an event see it, against a real store: how
// many go and where the person stands ("Full: join the waitlist", "Waitlist: 3rd",
// "Going"), kept up to date as others leave, and the owner's list of who is going with
// their photos, names and surnames.

#include "DiscoverFixture.h"

#include "events/discover/EventDetailViewController.h"
#include "events/discover/GoingViewController.h"
#include "events/mine/UsersViewCell.h"

#include "kit/ImageView.h"

using testing::ElementsAre;

namespace discovertest {
namespace {

// Each test first puts the event and the other people's joins into the store, then reaches the
// detail through the search and waits on what it shows. The others act straight on their own
// RecordStore, with no screen, while the person under test acts through `user`. After someone else
// leaves, a test goes away from the screen and back before it expects the new text.
class AttendanceScreenTest : public DiscoverFixture {
protected:
    // A person with a name, a surname and a photo, on a device of their own.
    store::RecordStore& person(const std::string& username, const std::string& name, const std::string& surname)
    {
        others.push_back(std::make_unique<testsupport::TemporaryFolder>());
        otherStores.push_back(std::make_unique<store::RecordStore>());
        auto& client = *otherStores.back();
        configure(client, others.back()->path());
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(username);
        account->setPassword("correct horse " + username);
        account->setEmail(username + "@example.org");
        account->setField(schema::key::name, store::FieldValue(name));
        account->setField(schema::key::surname, store::FieldValue(surname));
        auto jpeg = kit::Image::solid(50, 50, kit::Color::rgb(0.8, 0.3, 0.1))->jpegData(0.9);
        account->setField(schema::key::image, std::make_shared<store::StoredFile>(schema::imageFileName, *jpeg));
        auto done = await<base::Result<void>>([&](auto completion) { client.signUp(account, completion); });
        EXPECT_TRUE(done) << (done ? "" : done.error().message);
        return client;
    }

    // Waits for the store's answer before returning, so people join in the order of the calls; the
    // waitlist places the tests expect depend on that. A failed assertion here ends only this
    // helper, not the calling test.
    void joins(store::RecordStore& who, const store::RecordPtr& event)
    {
        auto joined = await<base::Result<store::Attendance>>([&](auto done) { who.joinEvent(event->objectId(), done); });
        ASSERT_TRUE(joined) << joined.error().message;
    }

    void leaves(store::RecordStore& who, const store::RecordPtr& event)
    {
        auto left = await<base::Result<store::Attendance>>([&](auto done) { who.leaveEvent(event->objectId(), done); });
        ASSERT_TRUE(left) << left.error().message;
    }

    // Searches for everything and opens the hit titled `title`.
    EventDetailViewController* openHit(const std::string& title)
    {
        // No category, town or date is picked, so nothing narrows the search. The first hit with
        // the title is opened, so a test needs distinct titles. The answer is null when the list
        // never opened, no hit matched or another screen came up; callers must check it.
        auto& search = showSearchScreen();
        auto* result = tapFind(search);
        if (!result)
            return nullptr;
        for (std::size_t row = 0; row < result->events.size(); ++row)
            if (result->events[row]->title() == title) {
                // The index into `events` serves as the table row, which holds while the list
                // shows its events in that order in section 0.
                EXPECT_TRUE(user.selectRow(result->tableView(), {0, int(row)}));
                return dynamic_cast<EventDetailViewController*>(user.visibleScreen());
            }
        ADD_FAILURE() << "no hit " << title;
        return nullptr;
    }

    // Joins the count, the standing and the join button's title into one string. An empty standing
    // leaves two spaces between the bars, as in "1 going |  | Join".
    static std::string shown(EventDetailScreen& detail)
    {
        return detail.attendanceButton->title(kit::ControlState::normal).value_or("") + " | "
            + detail.standingLabel->text() + " | " + detail.joinButton->title(kit::ControlState::normal).value_or("");
    }

    bool waitForShown(EventDetailScreen& detail, const std::string& expected)
    {
        // The run loop has to turn for the store's answers to reach the screen. Comparing all
        // three texts at once keeps a half-updated screen from passing.
        bool shownSo = kit::RunLoop::main().runUntil([&] { return shown(detail) == expected; }, 20s);
        EXPECT_TRUE(shownSo) << "shows: " << shown(detail);
        return shownSo;
    }

    // Leaves the detail for another screen and comes back, as a person does.
    void comeBack(EventDetailScreen& detail)
    {
        // The pushed screen is empty and unanimated, so Back can be tapped at once. The check that
        // follows makes sure the same detail object is showing, since the caller goes on using its
        // reference.
        navigation->pushViewController(std::make_shared<kit::ViewController>(), kit::Animated::no);
        ASSERT_TRUE(user.tapBack());
        ASSERT_EQ(user.visibleScreen(), &detail);
    }

    static std::vector<std::string> namesIn(GoingViewController& list, int section)
    {
        // Lays the table out first, so that its cells are in place to be read. A row without a
        // cell gives "?", which fails the comparison instead of dereferencing null.
        list.tableView->layoutIfNeeded();
        std::vector<std::string> names;
        for (int row = 0; row < list.tableView->numberOfRows(section); ++row) {
            auto cell = std::static_pointer_cast<UsersViewCell>(list.tableView->cellForRow({section, row}));
            names.push_back(cell ? cell->nameLabel->text() + " " + cell->surnameLabel->text() : "?");
        }
        return names;
    }
};

TEST_F(AttendanceScreenTest, TheDetailSaysHowManyGoAndWhereThePersonStandsAsPlacesFreeUp)
{
    auto& organiser = otherPerson("organiser");
    auto event = saveEvent({.title = "Workshop", .capacity = 2}, &organiser);
    std::vector<store::RecordStore*> before;
    // With two places, ana and ben go while cai and dan wait, in that order. `before` keeps them
    // by index for leaving later.
    for (const char* name : {"ana", "ben", "cai", "dan"}) {
        before.push_back(&otherPerson(name));
        joins(*before.back(), event);
    }
    auto* detail = openHit("Workshop");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForShown(*detail, "2 of 2 going, 2 waiting | Full: join the waitlist | Join"));
    EXPECT_FALSE(user.tap(*detail->attendanceButton)) << "only the owner opens the list";
    EXPECT_EQ(detail->attendanceButton->titleColor(kit::ControlState::normal), EventDetailScreen::textColor);

    ASSERT_TRUE(user.tap(*detail->joinButton));
    // The person joins behind cai and dan, hence 3rd.
    ASSERT_TRUE(waitForShown(*detail, "2 of 2 going, 3 waiting | Waitlist: 3rd | Not Join"));

    // Someone going leaves: the first waiting takes the place, and the person moves up.
    leaves(*before[0], event);
    comeBack(*detail);
    ASSERT_TRUE(waitForShown(*detail, "2 of 2 going, 2 waiting | Waitlist: 2nd | Not Join"));
    // After ana left, cai took her place. Now ben's place goes to dan and cai's to the person, so
    // both places are taken and the waiting part of the count disappears.
    leaves(*before[1], event);
    leaves(*before[2], event);
    comeBack(*detail);
    ASSERT_TRUE(waitForShown(*detail, "2 of 2 going | Going | Not Join"));

    ASSERT_TRUE(user.tap(*detail->joinButton));
    // Only dan is left going. With a place free and the person no longer joined, the standing is
    // empty.
    ASSERT_TRUE(waitForShown(*detail, "1 of 2 going |  | Join"));
}

TEST_F(AttendanceScreenTest, AnEventWithoutALimitCountsThoseGoing)
{
    auto& organiser = otherPerson("organiser");
    auto event = saveEvent({.title = "Open air"}, &organiser);
    joins(otherPerson("ana"), event);
    auto* detail = openHit("Open air");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForShown(*detail, "1 going |  | Join"));
    ASSERT_TRUE(user.tap(*detail->joinButton));
    ASSERT_TRUE(waitForShown(*detail, "2 going | Going | Not Join"));
}

TEST_F(AttendanceScreenTest, TheOwnerSeesWhoIsGoingAndWhoWaitsWithTheirPhotosNamesAndSurnames)
{
    // Saved without another store, so it belongs to the person at the screen, who is therefore its
    // owner.
    auto event = saveEvent({.title = "Mine", .capacity = 2});
    auto& ana = person("ana", "Ana", "Puig");
    auto& ben = person("ben", "Ben", "Roca");
    auto& cai = person("cai", "Cai", "Vidal");
    // Ben joins before Ana, though her account is older and her name sorts first, so the order
    // checked below can only come from joining.
    joins(ben, event);
    joins(ana, event);
    joins(cai, event);
    auto* detail = openHit("Mine");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->navigationItem().rightBarButtonItem());
    EXPECT_EQ(detail->navigationItem().rightBarButtonItem()->title(), "Edit") << "the owner's detail from the search";
    // Owning the event does not count as going: Ben and Ana fill both places, and the owner is
    // offered the waitlist like anyone else.
    ASSERT_TRUE(waitForShown(*detail, "2 of 2 going, 1 waiting | Full: join the waitlist | Join"));
    EXPECT_EQ(detail->attendanceButton->titleColor(kit::ControlState::normal), EventDetailScreen::linkColor);
    ASSERT_TRUE(user.tap(*detail->attendanceButton));
    auto* list = dynamic_cast<GoingViewController*>(user.visibleScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->event, detail->event) << "the same shared event";
    // The list opens before its people have arrived, so the rows are read only after this wait.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return list->attendees().going.size() == 2; }, 20s));
    EXPECT_THAT(namesIn(*list, GoingViewController::goingSection), ElementsAre("Ben Roca", "Ana Puig"))
        << "in the order they joined";
    EXPECT_THAT(namesIn(*list, GoingViewController::waitlistSection), ElementsAre("Cai Vidal"));
    EXPECT_EQ(list->tableView->headerTitle(GoingViewController::waitlistSection), "WAITLIST");
    EXPECT_EQ(list->navigationItem().title(), "2 of 2 going, 1 waiting");
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return list->attendees().going[0]->image() && list->attendees().waiting[0]->image(); }, 20s))
        << "their photos arrive";

    // Ana leaves; back on the list, Cai goes.
    leaves(ana, event);
    navigation->pushViewController(std::make_shared<kit::ViewController>(), kit::Animated::no);
    ASSERT_TRUE(user.tapBack());
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return list->attendees().waiting.empty(); }, 20s));
    EXPECT_THAT(namesIn(*list, GoingViewController::goingSection), ElementsAre("Ben Roca", "Cai Vidal"));
    // With nobody waiting, the waitlist section goes away altogether rather than staying empty.
    EXPECT_EQ(list->tableView->numberOfSections(), 1);
}

}
}
