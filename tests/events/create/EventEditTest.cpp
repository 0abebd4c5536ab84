// Editing an own event in the new-event form, as its owner does it: opened from the
// CREATED row of my events or from the owner's detail screen, filled with every value of
// the event, through the place search and back, saved to the same record for everyone to
// see; a save the store refuses, and places that are no whole number from 1 to 100,000.

#include "events/EventScreenFixture.h"

#include "app/assembly/Navigation.h"
#include "backend/EventRecords.h"
#include "backend/Schema.h"
#include "events/discover/DetailRowCell.h"
#include "events/discover/EventDetailViewController.h"
#include "events/discover/MainViewController.h"
#include "events/discover/ResultTableViewCell.h"
#include "events/discover/ResultTableViewController.h"
#include "events/discover/UserEventsInfoDetailViewController.h"
#include "events/mine/EventUserViewCell.h"
#include "events/mine/UserEventsInfoViewController.h"

#include "kit/Button.h"
#include "kit/Label.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Adds the steps of an edit to the shared event fixture. A test stores one event with
// saveOwnEvent, opens my events with showMyEvents, reaches the form from there, changes it with
// replaceText or the fixture's own helpers, and reads the result back with storedEvent. The order
// matters: showMyEvents waits for an event that must already be stored.
class EventEditTest : public EventScreenFixture {
protected:
    static constexpr int created = UserEventsInfoViewController::createdSection;

    // Built by hand, so an event can be stored with a place without going through the place
    // search.
    kit::PlacemarkPtr gracia() const
    {
        kit::Placemark place;
        place.title = "Gràcia, Barcelona";
        place.coordinate = {41.40237, 2.15641};
        return std::make_shared<kit::Placemark>(std::move(place));
    }

    // An event of the logged-in user, saved as the form saves it.
    store::RecordPtr saveOwnEvent(const std::string& title, bool isPrivate = false,
        std::optional<int> capacity = std::nullopt)
    {
        auto record = newEventRecord(*recordStore, EventDraft{.title = title, .description = "Bring a blanket",
            .category = "Music", .place = gracia(), .isPrivate = isPrivate, .date = eventDate(), .photo = picture,
            .capacity = capacity});
        // Empty until the store answers, so has_value() tells an answer from none. The wait lets
        // the tests read the object id and the photo id from the returned record.
        std::optional<base::Result<void>> saved;
        recordStore->saveRecord(record, [&](base::Result<void> answer) { saved = std::move(answer); });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return saved.has_value(); }, 20s));
        // The first test asks whether an answer came, the second whether it was a success; in this
        // order an empty optional is not dereferenced.
        EXPECT_TRUE(saved && *saved);
        return record;
    }

    // My events at the root of a navigation stack in the window, its created row loaded.
    UserEventsInfoViewController& showMyEvents()
    {
        auto screen = makeUserEventsInfoScreen(*recordStore);
        // The stack goes into the fixture's member, which keeps the screen alive after the local
        // pointer is gone, so the returned reference stays usable until `navigation` is replaced.
        navigation = std::make_shared<kit::NavigationController>(screen);
        auto& window = kit::Application::shared().window();
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // Exactly one event must be stored for the user beforehand. With none or two the condition
        // stays false and the test fails after 20 seconds.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return screen->eventsUser().size() == 1; }, 20s));
        return *screen;
    }

    // Runs the loop until the form is on top, and returns it.
    NewEventViewController& waitForForm()
    {
        kit::RunLoop::main().runUntil([&] { return dynamic_cast<NewEventViewController*>(user.visibleScreen()); }, 20s);
        return shownForm();
    }

    // Row 0 is the only created row, because showMyEvents has waited for a list of exactly one
    // event.
    NewEventViewController& editFromCreatedRow(UserEventsInfoViewController& mine)
    {
        EXPECT_TRUE(user.chooseRowAction(mine.tableView(), {created, 0}, "Edit"));
        return waitForForm();
    }

    // Null when no right bar button is titled "Edit", so a test can check for its absence as well
    // as its presence. The navigation item keeps ownership of the button.
    kit::BarButtonItem* editButton(kit::ViewController& detail)
    {
        for (const auto& item : detail.navigationItem().rightBarButtonItems())
            if (item->title() == "Edit")
                return item.get();
        return nullptr;
    }

    // Returns void because the ASSERT macros need it. A failed one leaves only this function, and
    // the calling test goes on.
    void replaceText(kit::TextField& field, const std::string& text)
    {
        ASSERT_TRUE(user.beginEditing(field));
        // Typing appends to what a field holds, so the old text is deleted first. The assertion
        // also ends the loop when a deletion is refused, which would otherwise repeat forever.
        while (!field.text().empty()) {
            ASSERT_TRUE(user.deleteBackward(field));
        }
        // An empty text means the field just stays cleared, as when the limit on places is
        // removed.
        if (!text.empty()) {
            ASSERT_TRUE(user.type(field, text));
        }
    }

    // The value column of the rows in view, from top to bottom. Rows outside the visible area are
    // left out, and the static_cast needs every visible cell to be a DetailRowCell.
    static std::vector<std::string> detailValues(EventDetailScreen& detail)
    {
        detail.tableView->layoutIfNeeded();
        std::vector<std::string> values;
        for (const auto& cell : detail.tableView->visibleCells())
            values.push_back(static_cast<DetailRowCell&>(*cell).valueLabel->text());
        return values;
    }

    // The single event in the store. With none it records a failure and returns null, so callers
    // check the pointer before using it; with several it records a failure and returns the first.
    store::RecordPtr storedEvent()
    {
        auto events = storedEvents();
        EXPECT_EQ(events.size(), 1u) << "an edit writes no second event";
        return events.empty() ? nullptr : events.front();
    }
};

// The event is private with 20 places because a fresh form starts as "Public": a form that ignored
// the stored privacy would fail here.
TEST_F(EventEditTest, TheEditFormOfACreatedRowShowsEveryValueOfTheEvent)
{
    saveOwnEvent("Picnic", true, 20);
    auto& mine = showMyEvents();
    auto titles = user.rowActionTitles(mine.tableView(), {created, 0});
    ASSERT_TRUE(titles);
    EXPECT_THAT(*titles, ElementsAre("Delete", "Edit"));
    auto& form = editFromCreatedRow(mine);

    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(form.navigationItem().title(), "Edit event");
    EXPECT_EQ(form.navigationItem().rightBarButtonItem()->title(), "Save");
    EXPECT_EQ(form.titleTextField->text(), "Picnic");
    EXPECT_EQ(form.descriptionTextView->text(), "Bring a blanket");
    EXPECT_EQ(form.categoryTextView->text(), "Music");
    EXPECT_EQ(form.locationTextField->text(), "Gràcia, Barcelona");
    // The date is expected cut to the whole minute, as it is stored: 10:15:42 would become
    // 10:15:00.
    EXPECT_EQ(form.datePicker->text(), eventDateText(std::chrono::floor<std::chrono::minutes>(eventDate())));
    EXPECT_TRUE(form.eventSwitch->isOn());
    EXPECT_EQ(form.switchTextField->text(), "Private");
    EXPECT_EQ(form.capacityTextField->text(), "20");
    // The texts are checked at once, but the photo may arrive later, so the loop runs until the
    // image view has one.
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return form.eventImageView->image() != nullptr; }, 20s))
        << "the stored photo is shown";
}

// Follows one edit through each place that shows it: the detail screen it began on, the row in my
// events, the stored record, and then the search and detail screen of a second user.
TEST_F(EventEditTest, ANewTitleAndDateSavedFromTheOwnersDetailAreWhatASecondPersonFindsAndSees)
{
    auto original = saveOwnEvent("Picnic");
    auto& mine = showMyEvents();
    ASSERT_TRUE(user.selectRow(mine.tableView(), {created, 0}));
    // The cast also checks that the created row opens the owner's detail screen.
    auto* detail = dynamic_cast<UserEventsInfoDetailViewController*>(user.visibleScreen());
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(editButton(*detail), nullptr) << "the owner's detail screen has Edit";
    ASSERT_TRUE(user.tap(*editButton(*detail)));
    auto& form = waitForForm();
    replaceText(*form.titleTextField, "Picnic (moved)");
    auto later = eventDate() + std::chrono::hours(24 * 3);
    pickDate(form, later);
    tapCreate(form);
    // An edit leaves the form by this transition, while a new event leaves by
    // "fromNewEventToMain".
    ASSERT_TRUE(waitForTransition("fromNewEventToOpener"));
    // Compares addresses: it must be the same detail screen, so `detail` can still be used below.
    ASSERT_EQ(user.visibleScreen(), detail) << "back where the edit began";

    auto shownDate = eventDateText(std::chrono::floor<std::chrono::minutes>(later));
    EXPECT_THAT(detailValues(*detail),
        ElementsAre("Picnic (moved)", "Bring a blanket", "Music", "Gràcia, Barcelona", shownDate));
    ASSERT_TRUE(user.tapBack());
    // Nothing waits for the store between going back and reading the row, so the list must already
    // hold the new values.
    mine.tableView().layoutIfNeeded();
    auto& row = static_cast<EventUserViewCell&>(*mine.tableView().cellForRow({created, 0}));
    EXPECT_EQ(row.titleEventUserLabel->text(), "Picnic (moved)");
    EXPECT_EQ(row.dateEventUserLabel->text(), shownDate);
    auto stored = storedEvent();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->objectId(), original->objectId()) << "the same record";
    EXPECT_EQ(stored->date("date"), std::chrono::floor<std::chrono::minutes>(later));

    // Another person, on another device, searches and opens it.
    testsupport::TemporaryFolder otherFolder;
    // A second store with its own folder and its own user, so what she sees does not come from the
    // owner's store object. The folder is declared first and therefore outlives the store.
    auto other = makeRecordStore(otherFolder.path());
    signUp("bea", other.get());
    auto search = makeMainScreen(*other);
    // Replaces the owner's stack, so `mine` and `detail` are not used from here on.
    navigation = std::make_shared<kit::NavigationController>(search);
    kit::Application::shared().window().setRootViewController(navigation);
    ASSERT_TRUE(user.tap(*search->view().viewWithIdentifier("findButton")));
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return dynamic_cast<ResultTableViewController*>(user.visibleScreen()) != nullptr; }, 20s));
    auto& result = static_cast<ResultTableViewController&>(*user.visibleScreen());
    ASSERT_EQ(result.events.size(), 1u);
    result.tableView().layoutIfNeeded();
    auto& hit = static_cast<ResultTableViewCell&>(*result.tableView().cellForRow({0, 0}));
    EXPECT_EQ(hit.titleLabel->text(), "Picnic (moved)");
    ASSERT_TRUE(user.selectRow(result.tableView(), {0, 0}));
    auto* theirs = dynamic_cast<EventDetailViewController*>(user.visibleScreen());
    ASSERT_NE(theirs, nullptr);
    EXPECT_THAT(detailValues(*theirs),
        ElementsAre("Picnic (moved)", "Bring a blanket", "Music", "Gràcia, Barcelona", shownDate));
    EXPECT_EQ(editButton(*theirs), nullptr) << "only the owner edits";
    // Done while `other` and its folder still exist, because the window's root is a stack of
    // screens built on that store.
    kit::Application::shared().reset();
}

// Choosing a place swaps the form for a fresh one, so the edited event, its privacy and its places
// must all be handed over. For a new event the switch starts again as "Public"; an edit must keep
// it.
TEST_F(EventEditTest, AnEditThroughThePlaceSearchStaysAnEditOfTheSameEventWithItsPrivacyAndPlaces)
{
    auto original = saveOwnEvent("Picnic", true, 20);
    auto photoId = original->file("image")->reference()->id;
    auto& mine = showMyEvents();
    auto& first = editFromCreatedRow(mine);
    auto& form = choosePlace(first, "sitges");
    EXPECT_NE(&form, &first);
    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(form.navigationItem().rightBarButtonItem()->title(), "Save");
    EXPECT_TRUE(form.eventSwitch->isOn()) << "an edit keeps its privacy through the place search";
    EXPECT_EQ(form.capacityTextField->text(), "20");
    EXPECT_EQ(form.titleTextField->text(), "Picnic");
    // Goes from 20 places to none, which must remove the field from the record.
    replaceText(*form.capacityTextField, "");
    tapCreate(form);
    ASSERT_TRUE(waitForTransition("fromNewEventToOpener"));
    EXPECT_EQ(user.visibleScreen(), &mine);

    auto stored = storedEvent();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->objectId(), original->objectId());
    EXPECT_THAT(stored->text("location").value_or(""), testing::HasSubstr("Sitges"));
    EXPECT_EQ(stored->boolean("isPrivate"), true);
    EXPECT_FALSE(stored->field("capacity")) << "empty places: no limit";
    EXPECT_EQ(stored->file("image")->reference()->id, photoId) << "an unchanged photo is not uploaded again";
    // Privacy is kept twice, in the isPrivate field and in the record's access rights, and the
    // edit must preserve both.
    ASSERT_TRUE(stored->accessRights());
    EXPECT_FALSE(stored->accessRights()->publicRead) << "still private";
}

// Compares the ids of the stored files, not the pictures: a newly chosen photo must end up as
// another file.
TEST_F(EventEditTest, AnotherPhotoChosenInTheEditReplacesTheStoredOne)
{
    auto original = saveOwnEvent("Picnic");
    auto photoId = original->file("image")->reference()->id;
    auto& mine = showMyEvents();
    auto& form = editFromCreatedRow(mine);
    pickPhoto(form);
    // Taken before saving, while the form is still on screen.
    auto chosen = form.eventImageView->image();
    tapCreate(form);
    ASSERT_TRUE(waitForTransition("fromNewEventToOpener"));
    auto stored = storedEvent();
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->file("image"), nullptr);
    EXPECT_NE(stored->file("image")->reference()->id, photoId);
    EXPECT_EQ(mine.eventsUser().front()->image(), chosen) << "the rows show the new photo";
}

TEST_F(EventEditTest, ASaveTheStoreRefusesSaysWhyAndKeepsTheForm)
{
    auto original = saveOwnEvent("Picnic");
    auto& mine = showMyEvents();
    auto& form = editFromCreatedRow(mine);
    // Deleted meanwhile, as from another device of the owner's.
    std::optional<base::Result<void>> deleted;
    // Deleted only once the form is open, since without the event there would be no row to edit.
    recordStore->deleteRecord(original, [&](base::Result<void> answer) { deleted = std::move(answer); });
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return deleted.has_value(); }, 20s));
    replaceText(*form.titleTextField, "Picnic (moved)");
    tapCreate(form);
    expectRefusedSaveKeepsTheForm(form, "Edit event error", "Picnic (moved)");
    // A refused edit must not bring the deleted event back as a new record.
    EXPECT_THAT(storedEvents(), IsEmpty());
}

// Uses the form for a new event, so the limits are checked outside an edit too. 0 and 100001 lie
// just outside the range, 99999999999 is beyond a 32-bit integer, and 2.5 begins with a valid
// number, so reading only its leading digits would wrongly accept it.
TEST_F(EventEditTest, PlacesThatAreNoWholeNumberFromOneTo100000AreRefusedAndAGoodNumberIsSaved)
{
    auto& form = fillForm("Workshop");
    for (const char* places : {"0", "-4", "100001", "99999999999", "ten", "2.5"}) {
        SCOPED_TRACE(places);
        replaceText(*form.capacityTextField, places);
        tapCreate(form);
        auto* alert = waitForAlert("Verificar los datos");
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(),
            "The number of places must be a whole number from 1 to 100,000. Leave it empty for no limit.");
        // The alert is closed before the next round, which types into the same form.
        ASSERT_TRUE(user.chooseAlertAction("OK"));
    }
    EXPECT_THAT(storedEvents(), IsEmpty());
    // The same form, after six refusals, must still save with its other values intact.
    replaceText(*form.capacityTextField, "20");
    tapCreate(form);
    ASSERT_TRUE(waitForTransition("fromNewEventToMain"));
    auto stored = storedEvent();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->number("capacity"), 20.0);
}

}
