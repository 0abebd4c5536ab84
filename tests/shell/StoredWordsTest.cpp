// A Catalan desktop reads the categories in Catalan, but what the store holds and what a
// search asks for stay the stored names, so that people on desktops in different
// languages find each other's events. Against a real zelvio-store, through the screens.

#include "ShellTestSupport.h"

#include "events/EventScreenFixture.h"
#include "shell/DesktopLanguage.h"

#include "app/assembly/Navigation.h"
#include "events/discover/MainViewController.h"
#include "events/discover/ResultTableViewController.h"

#include "kit/Button.h"
#include "kit/DeviceSettings.h"
#include "kit/PickerView.h"

#include <gtest/gtest.h>

namespace {

// Runs the event form and the search screen with Catalan as the language and ca_ES as the locale,
// and checks which words are shown and which are stored. The first test creates an event through
// the form, then reads the record back to compare its category and date. The second creates an
// event the same way, then searches for it from a fresh main screen over the same record store. In
// both, the wait for the transition back to the main screen must come before anything looks for
// the event.
class StoredWordsTest : public shelltest::WithQt, public EventScreenFixture {
protected:
    StoredWordsTest()
    {
        EXPECT_TRUE(kit::DeviceSettings::setLocale("ca_ES"));
        photoSheet = {"Tria una imatge", "Galeria"};
    }
    // The locale is set through a static call, so it would outlast this fixture and reach later
    // tests if it were not reset here.
    ~StoredWordsTest() override { kit::DeviceSettings::useProcessDefaults(); }

    // Built after the base classes but before the constructor's body, and destroyed after the
    // destructor's body, so the language covers the whole test.
    shell::DesktopLanguage catalan{{"ca"}};
};

TEST_F(StoredWordsTest, AnEventMadeOnACatalanDesktopStoresTheCategorysStoredNameAndItsDate)
{
    auto& first = openForm();
    fillTexts(first, "Caminada");
    chooseCategory(first, 7);
    EXPECT_EQ(first.categoryTextView->text(), "Salut") << "the category as a Catalan reads it";
    pickDate(first, eventDate());
    pickPhoto(first);
    auto& form = choosePlace(first, "gracia");
    EXPECT_EQ(form.switchTextField->text(), "Públic");
    tapCreate(form);
    ASSERT_TRUE(waitForTransition("fromNewEventToMain"));

    auto events = storedEvents();
    // An assertion that stops the test, since the lines below index the first event.
    ASSERT_EQ(events.size(), 1u);
    // The spelling is part of the stored value, and the comparison is exact.
    EXPECT_EQ(events[0]->text("category"), "Healty") << "the stored name, as the search compares it";
    ASSERT_TRUE(events[0]->date("date"));
    // Flooring drops the seconds: 18:30:45 is expected back as 18:30:00.
    EXPECT_EQ(*events[0]->date("date"), std::chrono::floor<std::chrono::minutes>(eventDate()))
        << "the date written in Catalan into the field reads back to the same minute";
}

TEST_F(StoredWordsTest, ASearchForACategoryInCatalanFindsTheEventsStoredUnderItsName)
{
    tapCreate(fillForm("Concert"));   // "Music", read as "Música"
    ASSERT_TRUE(waitForTransition("fromNewEventToMain"));

    auto search = makeMainScreen(*recordStore);
    auto& window = kit::Application::shared().window();
    window.setRootViewController(std::make_shared<kit::NavigationController>(search));
    window.makeKeyAndVisible();
    ASSERT_TRUE(user.beginEditing(*search->categoryTextField));
    // A cast to a reference throws if the input view is another type, which fails the test.
    auto& picker = dynamic_cast<kit::PickerView&>(*search->categoryTextField->inputView());
    EXPECT_EQ(picker.title(11, 0), "Música");
    ASSERT_TRUE(user.selectPickerRow(picker, 11));
    EXPECT_EQ(search->categoryTextField->text(), "Música");
    search->categoryTextField->resignFirstResponder();
    auto* find = dynamic_cast<kit::Button*>(search->view().viewWithIdentifier("findButton"));
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(user.tap(*find));
    ResultTableViewController* results = nullptr;
    // The visible screen is looked up afresh on each pass; the cast gives null until the result
    // list is showing, and the checks after it run only then.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] {
        results = dynamic_cast<ResultTableViewController*>(user.visibleScreen());
        return results && results->isViewLoaded() && results->tableView().numberOfRows(0) == 1;
    }, 20s)) << "the event stored as \"Music\"";
}

}
