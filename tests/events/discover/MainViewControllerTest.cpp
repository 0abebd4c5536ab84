// The search form against a real store: which events a search finds for each combination
// of fields, that private records never show, the pickers' Save and Cancel, and what the
// result list holds after an empty answer and two searches, and what a person sees when
// the store does not answer or is gone.

#include "DiscoverFixture.h"

#include "support/StoreFailures.h"

#include "events/create/NewEventViewController.h"

#include "app/toolkit/DateConventions.h"

#include "kit/ActivityIndicatorView.h"
#include "kit/Layer.h"
#include "kit/PickerView.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace discovertest {
namespace {

// Fills in the search form as a person would and compares the events a search lists with those
// saved in the store beforehand. Most tests save their events, show a fresh form, set fields
// through the pickers and tap the find button, then read both the result's events and its visible
// titles. The search blocks the application until it is answered, fails or is cancelled, so the
// tests also check that each of these ways out unblocks it. The recorded transitions show whether
// a result list was opened at all.
class MainViewControllerTest : public DiscoverFixture {
protected:
    // A moment on a whole minute, `days` days from now, as a date picker can show it.
    static TimePoint minuteFromNow(std::chrono::hours ahead)
    {
        // Seconds are dropped, so 48h asked for at 10:15:42 gives 10:15:00 two days later. The
        // result can lie up to a minute earlier than the exact offset.
        return std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::now() + ahead);
    }
};

TEST_F(MainViewControllerTest, TheLayoutNamesItsFieldsAndEachFieldHasItsPickerInsteadOfAKeyboard)
{
    auto& search = showSearchScreen();
    EXPECT_EQ(search.categoryTextField->placeholder(), "Category");
    EXPECT_EQ(search.categoryPicker->tag(), 0);
    EXPECT_EQ(search.locationPicker->tag(), 1);
    EXPECT_EQ(search.categoryTextField->inputView(), search.categoryPicker);
    EXPECT_EQ(search.locationTextField->inputView(), search.locationPicker);
    EXPECT_EQ(search.categoryPicker->numberOfRows(0), int(search.categories.count()));
    EXPECT_EQ(search.locationPicker->numberOfRows(0), int(search.locations.count()));
    // The picker row equals the index in the underlying list, for towns and categories alike.
    EXPECT_EQ(search.locationPicker->title(3, 0), search.locations.at(3));
    EXPECT_EQ(search.categoryPicker->title(3, 0), search.categories.at(3));
    ASSERT_NE(search.menuButton, nullptr);
    EXPECT_EQ(search.menuButton->title(), "Menu");
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // Hairlines above and below the category and date fields; the town field between them
    // has none of its own.
    for (kit::TextField* field : {search.categoryTextField, search.dateTextField}) {
        const auto& lines = field->layer().sublayers();
        ASSERT_EQ(lines.size(), 2u);
        // The first line is the bottom one: in a field 30 points high it starts at y = 29 and is 1
        // point thick. The second lies along the top edge.
        EXPECT_EQ(lines[0]->frame(), kit::Rect(0, field->frame().height() - 1, field->frame().width(), 1));
        EXPECT_EQ(lines[1]->frame(), kit::Rect(0, 0, field->frame().width(), 1));
    }
    EXPECT_TRUE(search.locationTextField->layer().sublayers().empty());
    // Typing goes nowhere: a picker stands in for the keys.
    ASSERT_TRUE(user.beginEditing(*search.categoryTextField));
    EXPECT_FALSE(user.type(*search.categoryTextField, "Music"));
    EXPECT_EQ(search.categoryTextField->text(), "");
}

TEST_F(MainViewControllerTest, EachCombinationOfFieldsFindsThePublicEventsItShouldEarliestFirst)
{
    // Taken once and reused for the saved dates and for the picker, so that the event "on the
    // minute" matches exactly even if the clock moves on during the test.
    TimePoint picked = minuteFromNow(48h);
    saveEvent({.title = "past concert", .category = "Music", .date = std::chrono::system_clock::now() - 24h});
    saveEvent({.title = "minute before", .category = "Music", .date = picked - 1min});
    saveEvent({.title = "on the minute", .category = "Music", .location = "Carrer de Lleida 3, Tàrrega", .date = picked});
    // The town is part of the street name here. A search for "Balaguer" must find it, because the
    // town is looked for anywhere in the address, while "carrer balaguer" below stays out for its
    // lower-case b.
    saveEvent({.title = "street named after the town", .category = "Sports",
               .location = "Avinguda de Balaguer 12, Lleida", .date = picked + 1h});
    saveEvent({.title = "lower case town", .category = "Music", .location = "carrer balaguer", .date = picked + 2h});
    saveEvent({.title = "later art", .category = "Arts", .location = "Balaguer", .date = picked + 3h});

    // An empty optional leaves its field untouched, so that field puts no constraint on the
    // search. The expected titles are listed in the order of their dates.
    struct Case {
        const char* name;
        std::optional<std::string> category;
        std::optional<std::string> town;
        bool withDate;
        std::vector<std::string> expected;
    };
    // The date is an inclusive lower bound: the event at the picked minute is found and the one a
    // minute earlier is not. With all three fields set, "on the minute" is the only Music event in
    // Tàrrega from that time on.
    const std::vector<Case> cases = {
        {"no field: every public event, past ones too", {}, {}, false,
         {"past concert", "minute before", "on the minute", "street named after the town", "lower case town", "later art"}},
        {"category only", "Music", {}, false, {"past concert", "minute before", "on the minute", "lower case town"}},
        {"a town inside a longer address, letter case significant", {}, "Balaguer", false,
         {"street named after the town", "later art"}},
        {"a date, to the minute", {}, {}, true, {"on the minute", "street named after the town", "lower case town", "later art"}},
        {"all three", "Music", "Tàrrega", true, {"on the minute"}},
    };
    for (const Case& input : cases) {
        SCOPED_TRACE(input.name);
        // Each case gets a new form, so fields filled in by the previous case cannot narrow this
        // search.
        auto& search = showSearchScreen();
        if (input.category)
            pickCategory(search, *input.category);
        if (input.town)
            pickTown(search, *input.town);
        if (input.withDate)
            pickDate(search, picked);
        auto* result = tapFind(search);
        ASSERT_NE(result, nullptr);
        // The events behind the list and the titles in its cells are compared separately, so a
        // list that holds the right events but shows others fails too.
        EXPECT_THAT(titlesOf(result->events), ElementsAreArray(input.expected));
        EXPECT_THAT(shownTitles(*result), ElementsAreArray(input.expected));
    }
}

TEST_F(MainViewControllerTest, PrivateEventsAndRecordsWithoutABooleanIsPrivateAreNeverListed)
{
    auto& other = otherPerson("organiser");
    saveEvent({.title = "mine, private", .isPrivate = true});
    saveEvent({.title = "theirs, private", .isPrivate = true}, &other);
    // This record has no isPrivate field, and the next one holds the text "false". Neither equals
    // the boolean false, so both count as not public and stay hidden.
    saveEvent({.title = "no flag", .isPrivate = Missing{}});
    saveEvent({.title = "flag as text", .isPrivate = std::string("false")});
    saveEvent({.title = "theirs, public", .isPrivate = false}, &other);
    auto& search = showSearchScreen();
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    EXPECT_THAT(titlesOf(result->events), ElementsAre("theirs, public"));
}

TEST_F(MainViewControllerTest, ManyPrivateEventsDoNotPushAPublicOneOutOfTheStoresOnePageAnswer)
{
    // The store answers at most 100 records; these all sort before the public one.
    for (int i = 0; i < 100; ++i)
        saveEvent({.title = "private " + std::to_string(i), .date = std::chrono::system_clock::now() + 1h, .isPrivate = true});
    saveEvent({.title = "the public one", .date = std::chrono::system_clock::now() + 48h});
    auto& search = showSearchScreen();
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    // This passes only if privacy is part of the query. Were the private events removed after the
    // answer arrived, the page of 100 would hold nothing else and the list would be empty.
    EXPECT_THAT(titlesOf(result->events), ElementsAre("the public one"));
}

TEST_F(MainViewControllerTest, AnAnswerWithNoPublicEventsOpensAnEmptyListThatSaysSoWithoutAnAlert)
{
    saveEvent({.title = "private", .isPrivate = true});
    auto& search = showSearchScreen();
    // An empty answer is still a successful search, so the list opens and explains itself in its
    // background view; the alert is kept for searches that fail.
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    EXPECT_THAT(result->events, IsEmpty());
    EXPECT_EQ(result->tableView().numberOfRows(0), 0);
    ASSERT_NE(result->tableView().backgroundView(), nullptr);
    auto* line = dynamic_cast<kit::Label*>(result->tableView().backgroundView()->viewWithIdentifier("statusText"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "No events match your search.");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(user.presentedAlert(), nullptr);
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
}

TEST_F(MainViewControllerTest, TheSearchFreezesTheApplicationUntilItsAnswer)
{
    saveEvent({.title = "one"});
    auto& search = showSearchScreen();
    auto* find = dynamic_cast<kit::Button*>(search.view().viewWithIdentifier("findButton"));
    ASSERT_TRUE(user.tap(*find));
    // Checked straight after the tap, before this test runs the loop to wait for the answer, so
    // the freeze has to begin with the tap itself.
    EXPECT_TRUE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(user.tap(*find)) << "a second tap while the first search runs";
    ASSERT_NE(search.activityIndicator(), nullptr);
    EXPECT_TRUE(search.activityIndicator()->isAnimating());
    // A recorded transition means that the answer has arrived and the list is opening. By then the
    // freeze and the spinner must both have ended.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !transitions.transitions.empty(); }, 20s));
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(search.activityIndicator()->isAnimating());
}

TEST_F(MainViewControllerTest, CancelOnAPickerEmptiesItsFieldAndDropsItsConstraint)
{
    saveEvent({.title = "music", .category = "Music", .location = "Lleida"});
    saveEvent({.title = "arts", .category = "Arts", .location = "Tàrrega"});
    auto& search = showSearchScreen();
    // Category and town each match only "arts". If Cancel cleared the text but kept either
    // constraint, "music" would be missing from the result below.
    pickCategory(search, "Arts");
    pickTown(search, "Tàrrega");
    pickDate(search, minuteFromNow(2h));
    // Makes sure that the date field has something to lose, since clearing an empty field would
    // prove nothing.
    ASSERT_FALSE(search.dateTextField->text().empty());
    for (kit::TextField* field : {search.categoryTextField, search.locationTextField, search.dateTextField}) {
        cancelPicker(*field);
        EXPECT_EQ(field->text(), "");
        EXPECT_FALSE(field->isEditing());
    }
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    EXPECT_THAT(titlesOf(result->events), ElementsAre("music", "arts"));
}

TEST_F(MainViewControllerTest, SaveWithoutMovingAPickerLeavesItsFieldAsItWas)
{
    auto& search = showSearchScreen();
    for (kit::TextField* field : {search.categoryTextField, search.dateTextField}) {
        ASSERT_TRUE(user.beginEditing(*field));
        // The picker has not been moved, so Save must not write the row or date it happens to
        // stand on.
        ASSERT_TRUE(user.tap(toolbarButton(*field, "Save")));
        EXPECT_EQ(field->text(), "");
    }
    pickCategory(search, "Arts");
    ASSERT_TRUE(user.beginEditing(*search.categoryTextField));
    // On a field that is already filled, Save without a move keeps "Arts" and does not fall back
    // to the picker's first row.
    ASSERT_TRUE(user.tap(toolbarButton(*search.categoryTextField, "Save")));
    EXPECT_EQ(search.categoryTextField->text(), "Arts");
}

TEST_F(MainViewControllerTest, TheDatePickerIsBuiltAfreshOnEveryEditingWithNowAsItsEarliestDate)
{
    auto& search = showSearchScreen();
    ASSERT_TRUE(user.beginEditing(*search.dateTextField));
    auto first = std::dynamic_pointer_cast<kit::DatePicker>(search.dateTextField->inputView());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->datePickerMode(), kit::DatePickerMode::dateAndTime);
    ASSERT_TRUE(first->minimumDate().has_value());
    EXPECT_FALSE(first->maximumDate().has_value());
    // Read after the picker was made, so the earliest date is no later than this moment and 72
    // hours before it is certainly out of range.
    auto before = std::chrono::system_clock::now();
    // A person cannot spin into the past: the wheels spring back to the earliest date.
    ASSERT_TRUE(user.spinDatePicker(*first, before - 72h));
    EXPECT_GE(first->date(), *first->minimumDate());
    TimePoint later = minuteFromNow(5h);
    ASSERT_TRUE(user.spinDatePicker(*first, later));
    // The field follows the wheels at once, and Save afterwards leaves the same text in place.
    EXPECT_EQ(search.dateTextField->text(), eventDateText(later));
    ASSERT_TRUE(user.tap(toolbarButton(*search.dateTextField, "Save")));
    EXPECT_EQ(search.dateTextField->text(), eventDateText(later));

    ASSERT_TRUE(user.beginEditing(*search.dateTextField));
    auto second = std::dynamic_pointer_cast<kit::DatePicker>(search.dateTextField->inputView());
    ASSERT_NE(second, nullptr);
    // Equality is allowed, because the two pickers may be created at the same clock reading.
    EXPECT_GE(*second->minimumDate(), *first->minimumDate());
    EXPECT_EQ(search.dateTextField->text(), eventDateText(later)) << "nothing written until the wheels move";
}

TEST_F(MainViewControllerTest, TwoSearchesInARowEachReplaceTheHits)
{
    saveEvent({.title = "music", .category = "Music"});
    saveEvent({.title = "arts", .category = "Arts"});
    auto& search = showSearchScreen();
    pickCategory(search, "Music");
    auto* first = tapFind(search);
    ASSERT_NE(first, nullptr);
    // The list of events is copied before going back, as the first result screen may be gone
    // afterwards and its raw pointer is not used again.
    std::vector<EventPtr> firstHits = first->events;
    // A weak pointer does not keep the first list alive. If the list has been destroyed, lock()
    // gives null and the comparison at the end still holds.
    std::weak_ptr<kit::ViewController> firstScreen = navigation->viewControllers().back();
    ASSERT_TRUE(user.tapBack());
    pickCategory(search, "Arts");
    auto* second = tapFind(search);
    ASSERT_NE(second, nullptr);
    EXPECT_THAT(titlesOf(second->events), ElementsAre("arts"));
    EXPECT_THAT(titlesOf(search.events), ElementsAre("arts"));
    EXPECT_THAT(titlesOf(firstHits), ElementsAre("music")) << "the first list's events are untouched";
    // Two screens, the form and the new list: the first list was removed by going back and has not
    // stayed underneath.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_NE(navigation->viewControllers().back(), firstScreen.lock()) << "a new list for every search";
}

TEST_F(MainViewControllerTest, PicturesStillLoadingFromTheFirstSearchReachOnlyTheFirstSearchsEvents)
{
    // One plain colour for each event makes it possible to tell from a single pixel whose picture
    // arrived.
    saveEvent({.title = "red music", .category = "Music", .photo = kit::Color::rgb(1, 0, 0)});
    saveEvent({.title = "blue arts", .category = "Arts", .photo = kit::Color::rgb(0, 0, 1)});
    auto& search = showSearchScreen();
    auto* first = tapFind(search);
    ASSERT_NE(first, nullptr);
    std::vector<EventPtr> firstHits = first->events;
    ASSERT_TRUE(user.tapBack());   // at once, before the pictures arrive
    pickCategory(search, "Arts");
    auto* second = tapFind(search);
    ASSERT_NE(second, nullptr);
    // Collects both searches' events, three in all: red and blue from the first, and blue again
    // from the second. The wait below needs a picture on each of them, including those whose list
    // has been left.
    std::vector<EventPtr> all = firstHits;
    all.insert(all.end(), second->events.begin(), second->events.end());
    ASSERT_THAT(titlesOf(all), ElementsAre("red music", "blue arts", "blue arts"));
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return std::all_of(all.begin(), all.end(), [](const EventPtr& e) { return e->image() != nullptr; }); }, 20s));
    // Both pointers stand for the same stored record, yet they are separate objects, so a picture
    // loaded for one does not show up in the other by itself.
    EXPECT_NE(firstHits[1], second->events[0]) << "each search makes its own events";
    // Looks at the first pixel: byte 0 is red and byte 2 is blue. The limits of 200 and 60 leave
    // room for values that are not exactly 255 and 0.
    auto blue = [](const EventPtr& event) { return event->image()->rgba()[2] > 200 && event->image()->rgba()[0] < 60; };
    EXPECT_TRUE(blue(firstHits[1]));
    EXPECT_TRUE(blue(second->events[0]));
    EXPECT_FALSE(blue(firstHits[0]));
}

// A store that does not answer (paused) or is gone (killed): the form stays as it was, an
// alert says why, and the list never opens with old hits or none; once the store answers
// again, "Try again" finds.
TEST_F(MainViewControllerTest, AFailedSearchStaysOnTheFormSaysWhyAndTryAgainFindsOnceTheStoreAnswers)
{
    for (const auto& each : testsupport::storeFailures()) {
        SCOPED_TRACE(each.name);
        // The application and the recorded transitions are cleared for each kind of failure;
        // otherwise the transition from the previous round would end the wait below at once.
        kit::Application::shared().reset();
        transitions.transitions.clear();
        // Saved while the store still answers. The title carries the failure's name, so the list
        // found after the retry can be tied to this round.
        saveEvent({.title = std::string("found when ") + each.name});
        waitAtMost(1s);
        auto& search = showSearchScreen();
        pickCategory(search, "Music");
        // The store fails only after the form is filled in, so the search itself is the request
        // that goes wrong.
        each.fail(server);
        base::LogCapture capture;
        ASSERT_TRUE(user.tap(*search.view().viewWithIdentifier("findButton")));
        auto* alert = waitForAlert(MainViewController::searchErrorTitle);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), each.message);
        EXPECT_THAT(capture.lines(), testing::Contains(each.message));
        EXPECT_TRUE(transitions.transitions.empty()) << "no list of old hits, nor an empty one";
        EXPECT_EQ(search.categoryTextField->text(), "Music");

        // The store has to answer again before "Try again" is chosen, as the retry sends its
        // search at once.
        each.mend(server);
        ASSERT_TRUE(user.chooseAlertAction("Try again"));
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !transitions.transitions.empty(); }, 20s));
        auto* result = dynamic_cast<ResultTableViewController*>(user.visibleScreen());
        ASSERT_NE(result, nullptr);
        // Contains, and not an exact list, because events saved in earlier rounds can match the
        // same search.
        EXPECT_THAT(shownTitles(*result), testing::Contains(std::string("found when ") + each.name));
        EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    }
}

TEST_F(MainViewControllerTest, CancellingTheWaitLeavesTheFormAsItWasAndTheLateAnswerOpensNothing)
{
    // No category is given, yet the search for "Music" below finds this event, so the test depends
    // on the fixture's default category.
    saveEvent({.title = "kept"});
    auto& search = showSearchScreen();
    pickCategory(search, "Music");
    // Paused before the tap, so the search cannot finish and the Cancel button is still there to
    // be tapped.
    server.pause();
    ASSERT_TRUE(user.tap(*search.view().viewWithIdentifier("findButton")));
    EXPECT_TRUE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_FALSE(user.tap(*search.view().viewWithIdentifier("newEventButton"))) << "the rest of the screen waits";
    ASSERT_NE(search.waitCancelButton(), nullptr);
    EXPECT_EQ(search.waitCancelButton()->title(kit::ControlState::normal), "Cancel");
    ASSERT_TRUE(user.tap(*search.waitCancelButton()));

    // All of this is checked while the server is still paused, so the form is released by Cancel
    // alone and not by an answer.
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_EQ(search.waitCancelButton(), nullptr);
    EXPECT_EQ(search.categoryTextField->text(), "Music");
    EXPECT_EQ(user.presentedAlert(), nullptr);
    EXPECT_EQ(user.visibleScreen(), &search);

    // The store wakes and answers the search the person left; a new one opens the list once.
    server.resume();
    auto* result = tapFind(search);
    ASSERT_NE(result, nullptr);
    EXPECT_THAT(shownTitles(*result), ElementsAre("kept"));
    // A further query makes one more round trip to the store, and running the pending work then
    // delivers whatever is queued. A late answer to the dropped search gets its chance to open a
    // list before the transitions are counted.
    ASSERT_FALSE(find(store::RecordQuery(schema::eventClass)).value().empty());
    kit::RunLoop::main().runPending();
    EXPECT_THAT(transitions.transitions, ElementsAre("fromMainToResult")) << "the dropped answer took no transition";
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
}

TEST_F(MainViewControllerTest, TheReturnKeyEndsEditingAndNewEventOpensTheNewEventForm)
{
    auto& search = showSearchScreen();
    ASSERT_TRUE(user.beginEditing(*search.locationTextField));
    ASSERT_TRUE(user.pressReturn(*search.locationTextField));
    EXPECT_FALSE(search.locationTextField->isEditing());
    auto* newEvent = dynamic_cast<kit::Button*>(search.view().viewWithIdentifier("newEventButton"));
    ASSERT_NE(newEvent, nullptr);
    ASSERT_TRUE(user.tap(*newEvent));
    // Lets work queued by the tap run, so that the new form is on screen before it is looked for.
    kit::RunLoop::main().runPending();
    EXPECT_NE(dynamic_cast<NewEventViewController*>(user.visibleScreen()), nullptr);
}

}
}
