// The detail screens against a real store: the five rows, the join button's two looks as
// the store's JoinEvent records decide them on every appearance and every tap, several
// records and quick taps, an own event, and lookup, save and delete failures.

#include "DiscoverFixture.h"

#include "kit/AlertController.h"

#include "app/toolkit/DateConventions.h"
#include "events/discover/DetailRowCell.h"
#include "events/discover/EventDetailViewController.h"
#include "events/discover/SharedEventsDetailViewController.h"
#include "events/discover/UserEventsInfoDetailViewController.h"
#include "events/mine/UsersViewController.h"

#include "kit/ImageView.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace discovertest {
namespace {

// Drives the event detail screens with simulated taps against a real store and compares the join
// button's look with the JoinEvent records the store holds. A test usually saves its records
// first, opens the screen from a search, waits for the starting look, taps, waits for the next
// look and then counts the records with a query of its own. Because answers arrive through the
// main run loop, a look or a log line is waited for before anything that depends on it is checked.
// The failure tests break the store only after the screen has reached a known state, so that a
// single step fails.
class EventDetailViewControllerTest : public DiscoverFixture {
protected:
    // Searches for everything and opens the first hit's detail, as a person does.
    EventDetailViewController* openFirstHit()
    {
        // The search runs once, here, so every event a test wants listed must be saved before this
        // call. The result is null when no list opened, the list was empty or another screen came
        // up, and callers assert on it before using it.
        auto& search = showSearchScreen();
        auto* result = tapFind(search);
        EXPECT_NE(result, nullptr);
        // EXPECT_NE records a failure but lets the code run on, so this guard keeps a missing list
        // from being dereferenced and an empty one from having row 0 selected.
        if (!result || result->events.empty())
            return nullptr;
        EXPECT_TRUE(user.selectRow(result->tableView(), {0, 0}));
        auto* detail = dynamic_cast<EventDetailViewController*>(user.visibleScreen());
        EXPECT_NE(detail, nullptr);
        return detail;
    }

    static bool looks(EventDetailScreen& detail, JoinLook look)
    {
        // Title and colour must both agree. The title names what a tap would do, so a joined event
        // reads "Not Join". A button in some third state, such as the grey "Try again", matches
        // neither look, so a false result for one look does not prove the other.
        bool joined = look == JoinLook::joined;
        return detail.joinButton->title(kit::ControlState::normal) == (joined ? "Not Join" : "Join")
            && detail.joinButton->backgroundColor()
            == (joined ? EventDetailScreen::joinedColor : EventDetailScreen::notJoinedColor);
    }

    bool waitForLook(EventDetailScreen& detail, JoinLook look)
    {
        // Running the main loop lets the store's answers reach the screen during the wait; after
        // 20 seconds the result is false. A look that is already there satisfies the wait too, so
        // after a tap wait for the opposite look, or for a log line when the look should not
        // change.
        return kit::RunLoop::main().runUntil([&] { return looks(detail, look); }, 20s);
    }

    store::RecordQuery joinsOf(const std::string& eventId) const
    {
        // The match is on the userId field and not on who wrote the record, so a record that
        // another client saved in this user's name is found as well.
        store::RecordQuery query(schema::joinEventClass);
        query.equals(schema::key::userId, me->objectId()).equals(schema::key::eventId, eventId);
        return query;
    }

    std::size_t joinCount(const std::string& eventId)
    {
        // A failed query returns 0 but also fails the test, so a store that cannot be read never
        // passes for one without joins.
        auto found = find(joinsOf(eventId));
        EXPECT_TRUE(found);
        return found ? found->size() : 0;
    }

    bool waitForJoinCount(const std::string& eventId, std::size_t count)
    {
        // Each round sends a new query, which suits changes that may reach the store at another
        // moment than the button changes its look. One failed query in any round fails the test,
        // even if a later round finds the right count.
        return testsupport::pollUntil([&] { return joinCount(eventId) == count; }, 20s);
    }

    void saveJoin(const std::string& eventId, store::RecordStore* on = nullptr)
    {
        // A null client means the fixture's own store. Passing another person's client changes
        // only who writes the record: userId still holds this user's id.
        store::RecordStore& client = on ? *on : *recordStore;
        auto record = client.newRecord(schema::joinEventClass);
        record->setField(schema::key::userId, store::FieldValue(me->objectId()));
        record->setField(schema::key::eventId, store::FieldValue(eventId));
        auto saved = await<base::Result<void>>([&](auto completion) { client.saveRecord(record, completion); });
        // The assertion returns from this helper alone. The calling test is marked as failed but
        // carries on with its next line.
        ASSERT_TRUE(saved) << (saved ? "" : saved.error().message);
    }

    bool waitForLogLine(const base::LogCapture& capture, std::size_t before)
    {
        // Any new line counts, whatever its text. Callers create the capture right before the tap
        // and pass 0, so that lines from the setup cannot end the wait early.
        return kit::RunLoop::main().runUntil([&] { return capture.lines().size() > before; }, 20s);
    }

    kit::Button& joinButton(EventDetailScreen& detail) { return *detail.joinButton; }
};

TEST_F(EventDetailViewControllerTest, TheFiveRowsShowTheEventAndTheTappedRowsPicture)
{
    auto& other = otherPerson("organiser");
    saveEvent({.title = "Concert", .description = "Loud", .category = "Music", .location = "Plaça Major, Lleida"}, &other);
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    // Pending layout is carried out first, so that the visible cells read below are those of the
    // loaded table.
    detail->tableView->layoutIfNeeded();
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& cell : detail->tableView->visibleCells()) {
        // A cast to a reference throws when the cell has another type, so a wrong cell class fails
        // the test here instead of giving a null pointer.
        auto& row = dynamic_cast<EventDetailViewCell&>(*cell);
        rows.emplace_back(row.keyLabel->text(), row.valueLabel->text());
    }
    // ElementsAre fixes both the order and the number of rows. The date is compared with
    // eventDateText of the same event, so the expectation follows the shared date format instead
    // of a fixed string.
    EXPECT_THAT(rows, ElementsAre(std::pair<std::string, std::string>{"Title:", "Concert"},
                                  std::pair<std::string, std::string>{"Description:", "Loud"},
                                  std::pair<std::string, std::string>{"Category:", "Music"},
                                  std::pair<std::string, std::string>{"Location:", "Plaça Major, Lleida"},
                                  std::pair<std::string, std::string>{"Date:", eventDateText(detail->event->date())}));
    EXPECT_EQ(detail->imageView->image(), detail->event->image());
    EXPECT_TRUE(waitForLook(*detail, JoinLook::notJoined));
}

TEST_F(EventDetailViewControllerTest, AnEventWithoutADescriptionStillHasFiveRows)
{
    saveEvent({.title = "Bare", .description = ""});
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->tableView->numberOfRows(0), 5);
    detail->tableView->layoutIfNeeded();
    // Row 1 is the description. The row must be present with an empty value, since dropping it
    // would move the category, location and date up by one.
    auto cell = detail->tableView->cellForRow({0, 1});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(dynamic_cast<EventDetailViewCell&>(*cell).valueLabel->text(), "");
}

TEST_F(EventDetailViewControllerTest, ATapJoinsAndTheNextLeavesWritingExactlyTheJoinRecord)
{
    auto& other = otherPerson("organiser");
    auto event = saveEvent({.title = "Theirs"}, &other);
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    // The starting look is settled before the tap, so the change seen afterwards can only come
    // from the tap.
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));

    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLook(*detail, JoinLook::joined));
    auto joins = find(joinsOf(event->objectId()));
    ASSERT_TRUE(joins);
    ASSERT_THAT(*joins, SizeIs(1));
    EXPECT_EQ((*joins)[0]->fields().size(), 2u) << "only userId and eventId";
    EXPECT_EQ((*joins)[0]->text("userId"), me->objectId());
    EXPECT_EQ((*joins)[0]->text("eventId"), event->objectId());
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents()) << "no busy indicator";

    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    // The count is read once, without polling, so the button may return to "Join" only after the
    // store has removed the record.
    EXPECT_EQ(joinCount(event->objectId()), 0u);
}

TEST_F(EventDetailViewControllerTest, AnOwnEventCanBeJoinedAndLeft)
{
    // No other client is passed here, unlike in the tests with an organiser, so the person who
    // joins is also the one who created the event.
    auto event = saveEvent({.title = "Mine"});
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLook(*detail, JoinLook::joined));
    EXPECT_EQ(joinCount(event->objectId()), 1u);
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
}

TEST_F(EventDetailViewControllerTest, TheLookComesFromTheStoreEachTimeTheScreenAppears)
{
    auto event = saveEvent({.title = "Watched"});
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    // Joined meanwhile on another device of the same person, while another screen covers it.
    navigation->pushViewController(std::make_shared<kit::ViewController>(), kit::Animated::no);
    saveJoin(event->objectId());
    // Going back shows the same screen object a second time, still carrying its "Join" look from
    // before. Only a new lookup on appearing can turn it to joined; a look remembered from the
    // first lookup would let the wait run out.
    ASSERT_TRUE(user.tapBack());
    EXPECT_TRUE(waitForLook(*detail, JoinLook::joined));
}

TEST_F(EventDetailViewControllerTest, OneTapLeavesEveryJoinRecordOfTheUserForTheEvent)
{
    auto event = saveEvent({.title = "Twice"});
    // Two identical records are both kept by the store. The look depends on whether there is a
    // record at all, while leaving has to remove both: if one were left, the next lookup would
    // show the event as joined again.
    saveJoin(event->objectId());
    saveJoin(event->objectId());
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForLook(*detail, JoinLook::joined));
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    EXPECT_TRUE(waitForJoinCount(event->objectId(), 0));
}

TEST_F(EventDetailViewControllerTest, ASecondTapBeforeTheFirstIsAnsweredIsIgnoredSoOneJoinIsWritten)
{
    auto event = saveEvent({.title = "Quick"});
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    {
        // The store's writes wait behind this lock while its reads are answered: a second
        // tap's lookup, were it sent, would find no join yet and write another.
        auto writeLock = holdStoreWriteLock();
        ASSERT_TRUE(user.tap(joinButton(*detail)));
        ASSERT_TRUE(user.tap(joinButton(*detail))) << "the button stays enabled";
        // Three complete reads are answered before the closing brace ends the life of writeLock.
        // Only then can the first tap's record be written, so the joined look cannot appear inside
        // this block.
        for (int round = 0; round < 3; ++round)
            ASSERT_TRUE(find(joinsOf(event->objectId())));
    }
    ASSERT_TRUE(waitForLook(*detail, JoinLook::joined));
    // A second join, were it on its way, lands within a few more round trips.
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(find(joinsOf(event->objectId())));
    EXPECT_EQ(joinCount(event->objectId()), 1u);
    // The same quick pair is tried for leaving. If the second tap were acted on after the first
    // was answered, it would join the event again and the count would not settle at 0.
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    EXPECT_TRUE(waitForJoinCount(event->objectId(), 0));
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    EXPECT_TRUE(waitForLook(*detail, JoinLook::joined)) << "once answered, the button takes taps again";
    EXPECT_TRUE(waitForJoinCount(event->objectId(), 1));
}

TEST_F(EventDetailViewControllerTest, AFailedLookupIsLoggedAndTheButtonKeepsItsLook)
{
    saveEvent({.title = "Offline"});
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    // The cover goes up while the store still answers, so the detail screen's first lookup is
    // complete and the one made on coming back is the only one that can fail.
    navigation->pushViewController(std::make_shared<kit::ViewController>(), kit::Animated::no);
    server.stop();
    // The expected text is taken from a query that really fails against the stopped server, not
    // written out here. The capture starts after it, so nothing this query logs can satisfy the
    // wait below.
    std::string unreachable = messageOfAFailedQuery();
    base::LogCapture capture;
    ASSERT_TRUE(user.tapBack());
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return capture.contains(unreachable); }, 20s));
    EXPECT_TRUE(looks(*detail, JoinLook::notJoined));
}

TEST_F(EventDetailViewControllerTest, AFirstLookupTheStoreDoesNotAnswerSaysTryAgainAndATapLooksAgainWithoutJoining)
{
    auto event = saveEvent({.title = "Paused"});
    waitAtMost(1s);
    // openFirstHit does not fit here: the server has to answer the search and then be paused
    // before the row is selected, so that the detail screen's first lookup is the request left
    // unanswered.
    auto& search = showSearchScreen();
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    server.pause();
    ASSERT_TRUE(user.selectRow(result->tableView(), {0, 0}));
    auto* detail = dynamic_cast<EventDetailViewController*>(user.visibleScreen());
    ASSERT_NE(detail, nullptr);
    // This look is neither of the two that looks() knows, so the title and the colour are compared
    // directly. The 20 seconds leave ample room for the one-second limit set above.
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return detail->joinButton->title(kit::ControlState::normal) == "Try again"; }, 20s)) << "title: " << detail->joinButton->title(kit::ControlState::normal).value_or("(none)");
    EXPECT_EQ(detail->joinButton->backgroundColor(), kit::Color::lightGray());

    server.resume();
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined)) << "the tap asked the store what the look is";
    EXPECT_EQ(joinCount(event->objectId()), 0u) << "and joined nothing on a guess";
}

TEST_F(EventDetailViewControllerTest, AFailedSaveIsLoggedAndTheButtonStaysJoin)
{
    auto event = saveEvent({.title = "Refused"});
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    // The trigger refuses only inserts of JoinEvent records, so lookups and counts still work and
    // the save is the one step that fails. It is added after the starting look is known.
    runInStoreDatabase("CREATE TRIGGER refuse_join BEFORE INSERT ON record WHEN NEW.class = 'JoinEvent' "
                       "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;");
    base::LogCapture capture;
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    // The log line shows that the failure has been handled. Waiting for the "Join" look instead
    // would end at once, because the button already has it before the tap.
    ASSERT_TRUE(waitForLogLine(capture, 0));
    EXPECT_TRUE(looks(*detail, JoinLook::notJoined));
    EXPECT_EQ(joinCount(event->objectId()), 0u);
}

TEST_F(EventDetailViewControllerTest, AFailedDeleteIsLoggedAndTheButtonStaysNotJoin)
{
    auto event = saveEvent({.title = "Sticky"});
    saveJoin(event->objectId());
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForLook(*detail, JoinLook::joined));
    // The join is saved before this trigger exists. A delete has no NEW row in SQLite, so the
    // class is read from OLD; lookups stay unaffected.
    runInStoreDatabase("CREATE TRIGGER refuse_leave BEFORE DELETE ON record WHEN OLD.class = 'JoinEvent' "
                       "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END;");
    base::LogCapture capture;
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLogLine(capture, 0));
    EXPECT_TRUE(looks(*detail, JoinLook::joined));
    EXPECT_EQ(joinCount(event->objectId()), 1u);
}

TEST_F(EventDetailViewControllerTest, AJoinRecordOfAnotherUserForMeCannotBeDeletedAndTheLookStays)
{
    // Someone else wrote a record in my name: readable by all, writable only by its writer.
    auto event = saveEvent({.title = "Foreign"});
    auto& other = otherPerson("prankster");
    saveJoin(event->objectId(), &other);
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    // The record names this user, so the lookup counts it as a join even though another person's
    // client wrote it.
    ASSERT_TRUE(waitForLook(*detail, JoinLook::joined));
    base::LogCapture capture;
    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(waitForLogLine(capture, 0));
    // The refused delete leaves the record in place, so showing "Join" here would contradict what
    // the next lookup finds.
    EXPECT_TRUE(looks(*detail, JoinLook::joined));
}

// The other two detail screens are the same screen: the same rows, the same joining.
TEST_F(EventDetailViewControllerTest, TheSharedAndOwnEventDetailsJoinAsTheSearchDetailDoes)
{
    auto record = saveEvent({.title = "Elsewhere"});
    auto found = find(store::RecordQuery(schema::eventClass));
    ASSERT_TRUE(found);
    ASSERT_THAT(*found, SizeIs(1));
    // These screens are given their event directly, so it is built from the stored record instead
    // of being taken from a search result.
    auto event = eventFromRecord(*(*found)[0], *recordStore);
    auto& search = showSearchScreen();
    std::vector<std::shared_ptr<EventDetailScreen>> screens = {makeSharedEventsDetailScreen(*recordStore),
                                                               makeUserEventsInfoDetailScreen(*recordStore)};
    for (const auto& detail : screens) {
        SCOPED_TRACE(detail->pictureElementName());
        // The event is set before the push, because the lookup made on appearing needs to know
        // which event to ask about.
        detail->event = event;
        navigation->pushViewController(detail, kit::Animated::no);
        // Both screens use the same event, and each pass ends by leaving it: the count goes 0, 1,
        // 0 for the first screen and starts from 0 again for the second.
        ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
        EXPECT_EQ(detail->tableView->numberOfRows(0), 5);
        ASSERT_TRUE(user.tap(joinButton(*detail)));
        ASSERT_TRUE(waitForLook(*detail, JoinLook::joined));
        ASSERT_TRUE(user.tap(joinButton(*detail)));
        ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
        ASSERT_TRUE(user.tapBack());
    }
    EXPECT_EQ(user.visibleScreen(), &search);
    // The vector still owns the screen after it was popped, so its views can be examined here. The
    // static cast relies on the shared-events screen being the first entry.
    auto& shared = static_cast<SharedEventsDetailViewController&>(*screens[0]);
    EXPECT_EQ(shared.eventImage->accessibilityIdentifier(), "eventImage");
    shared.tableView->layoutIfNeeded();
    EXPECT_NE(dynamic_cast<SharedEventsDetailTableViewCell*>(shared.tableView->cellForRow({0, 0}).get()), nullptr);
    EXPECT_EQ(joinCount(record->objectId()), 0u);
}

TEST_F(EventDetailViewControllerTest, TheOwnEventDetailSetsItsShareButtonOnEveryAppearanceAndShareOpensTheShareScreen)
{
    saveEvent({.title = "To share"});
    auto found = find(store::RecordQuery(schema::eventClass));
    ASSERT_TRUE(found);
    // Called for its effect: it puts up the navigation controller that the detail screen is pushed
    // onto below.
    auto& search = showSearchScreen();
    (void)search;
    auto detail = makeUserEventsInfoDetailScreen(*recordStore);
    detail->event = eventFromRecord(*(*found)[0], *recordStore);
    navigation->pushViewController(detail, kit::Animated::no);
    // The owner's screen: "Share" is the bar's right button, "Edit" beside it.
    ASSERT_EQ(detail->navigationItem().rightBarButtonItems().size(), 2u);
    // The button object itself is kept for the comparison further down, since a rebuilt button has
    // the same title and style and differs only in identity.
    auto firstShare = detail->navigationItem().rightBarButtonItem();
    EXPECT_EQ(firstShare->title(), "Share");
    EXPECT_EQ(firstShare->style(), kit::BarButtonItemStyle::done);
    EXPECT_EQ(detail->navigationItem().rightBarButtonItems()[1]->title(), "Edit");
    navigation->pushViewController(std::make_shared<kit::ViewController>(), kit::Animated::no);
    ASSERT_TRUE(user.tapBack());
    // Still two after the second appearance: the buttons are replaced, not added to the earlier
    // pair, which would make four.
    ASSERT_EQ(detail->navigationItem().rightBarButtonItems().size(), 2u);
    EXPECT_NE(detail->navigationItem().rightBarButtonItems()[0], firstShare) << "a new button each time";
    ASSERT_TRUE(user.tap(*detail->navigationItem().rightBarButtonItems()[0]));
    auto* share = dynamic_cast<UsersViewController*>(user.visibleScreen());
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->event, detail->event) << "the same shared event";
    // Read before going back, because the return to the detail screen sets the buttons anew and
    // this one would no longer be in the bar.
    auto shareButton = detail->navigationItem().rightBarButtonItems()[0];
    ASSERT_TRUE(user.tapBack());
    EXPECT_EQ(user.visibleScreen(), detail.get());
    EXPECT_NE(detail->navigationItem().rightBarButtonItems()[0], shareButton) << "set again on coming back";
}

}
}

namespace discovertest {
namespace {

TEST_F(EventDetailViewControllerTest, JoiningAnEventItsCreatorDeletedSaysSoAndLeavesNoJoin)
{
    auto& organiser = otherPerson("organiser");
    auto event = saveEvent({.title = "Cancelled"}, &organiser);
    auto* detail = openFirstHit();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitForLook(*detail, JoinLook::notJoined));
    // The organiser's own client deletes the event while the detail screen is already open, so the
    // screen goes on holding an event that the store no longer has.
    ASSERT_TRUE(await<base::Result<void>>([&](auto done) { organiser.deleteRecord(event, done); }));

    ASSERT_TRUE(user.tap(joinButton(*detail)));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() != nullptr; }, 20s));
    EXPECT_EQ(user.presentedAlert()->alertTitle(), "This event no longer exists.");
    EXPECT_TRUE(looks(*detail, JoinLook::notJoined));
    // Checked while the alert is still up: a join that was refused in this way must not leave a
    // record pointing to a missing event.
    EXPECT_EQ(joinCount(event->objectId()), 0u);
    ASSERT_TRUE(user.chooseAlertAction("OK"));
}

}
}
