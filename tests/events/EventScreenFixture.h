#pragma once

// EventScreenFixture: the new-event form, the place search and the map on the screen
// fixture (a real store, the test's client, a person): a logged-in user, a photo library
// with one picture, the form pushed over a stand-in for the screen it was opened from, and
// the steps a person takes to fill it in.

#include "accounts/ScreenFixture.h"

#include "app/toolkit/DateConventions.h"
#include "app/assembly/EventNavigation.h"
#include "backend/RecordConversion.h"
#include "events/create/DesignableUITextField.h"
#include "events/create/LocationViewController.h"
#include "events/create/NewEventViewController.h"
#include "events/create/TextViewPlaceholder.h"

#include "kit/BarButtonItem.h"
#include "kit/DatePicker.h"
#include "kit/ImageView.h"
#include "kit/PhotoLibrary.h"
#include "kit/PickerView.h"
#include "kit/SearchBar.h"
#include "kit/Switch.h"
#include "kit/TableView.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/Toolbar.h"

#include "store/client/RecordQuery.h"

#include <cstdint>
#include <stdexcept>

class EventScreenFixture : public ScreenFixture {
protected:
    using Clock = std::chrono::system_clock;

    EventScreenFixture()
    {
        kit::Application::shared().setPhotoLibrary(std::make_shared<kit::PhotoLibrary>(std::vector{picture}));
        // The rights the app installs at launch: everyone reads, the creator writes.
        store::AccessRights defaults;
        defaults.publicRead = true;
        recordStore->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
        signUp("ana");
    }

    // A new account made through the test's client (or `on`), which it leaves logged in.
    void signUp(const std::string& username, store::RecordStore* on = nullptr)
    {
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(username);
        account->setPassword("secret");
        account->setEmail(username + "@example.org");
        std::optional<base::Result<void>> done;
        (on ? *on : *recordStore).signUp(account, [&](base::Result<void> answer) { done = std::move(answer); });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        ASSERT_TRUE(*done) << done->error().message;
    }

    // The form, pushed over the screen it is opened from.
    NewEventViewController& openForm()
    {
        origin = std::make_shared<kit::ViewController>();
        navigation = std::make_shared<kit::NavigationController>(origin);
        auto& window = kit::Application::shared().window();
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        navigation->pushViewController(makeNewEventScreen(*recordStore), kit::Animated::no);
        return shownForm();
    }

    // The form on top. When there is none (a wait before timed out), the test ends here
    // with that failure: gtest reports the exception.
    NewEventViewController& shownForm()
    {
        auto* form = dynamic_cast<NewEventViewController*>(user.visibleScreen());
        if (!form)
            throw std::runtime_error("no new-event form is on top");
        return *form;
    }

    kit::BarButtonItem& toolbarButton(kit::TextField& field, std::size_t index)
    {
        auto& toolbar = dynamic_cast<kit::Toolbar&>(*field.inputAccessoryView());
        return *toolbar.items().at(index);
    }

    void chooseCategory(NewEventViewController& form, int row)
    {
        ASSERT_TRUE(user.beginEditing(*form.categoryTextView));
        ASSERT_TRUE(user.selectPickerRow(*form.categoryPicker, row));
        ASSERT_TRUE(user.tapBarButton(toolbarButton(*form.categoryTextView, 0)));
    }

    kit::DatePicker& openDatePicker(NewEventViewController& form)
    {
        EXPECT_TRUE(user.beginEditing(*form.datePicker));
        return dynamic_cast<kit::DatePicker&>(*form.datePicker->inputView());
    }

    void pickDate(NewEventViewController& form, Clock::time_point date)
    {
        ASSERT_TRUE(user.spinDatePicker(openDatePicker(form), date));
        ASSERT_TRUE(user.tapBarButton(toolbarButton(*form.datePicker, 0)));
    }

    // The photo sheet's title and its library action, as the person reads them.
    struct PhotoSheet {
        std::string title = "Select image";
        std::string library = "Library";
    };
    PhotoSheet photoSheet;

    void pickPhoto(NewEventViewController& form)
    {
        ASSERT_TRUE(user.tap(*form.view().viewWithIdentifier("uploadButton")));
        ASSERT_TRUE(user.chooseAlertAction(photoSheet.title, photoSheet.library));
        settle();
        ASSERT_TRUE(user.pickPhoto(0));
        settle();
    }

    // Opens the place search from `form`; returns it.
    LocationViewController& openPlaceSearch(NewEventViewController& form)
    {
        EXPECT_TRUE(user.beginEditing(*form.locationTextField));
        auto* search = dynamic_cast<LocationViewController*>(user.visibleScreen());
        if (!search)
            throw std::runtime_error("the place search is not on top");
        return *search;
    }

    // Types `text` into the place search and waits for suggestions.
    void typeIntoSearch(LocationViewController& search, const std::string& text)
    {
        ASSERT_TRUE(user.type(*search.searchBar, text));
        ASSERT_TRUE(kit::RunLoop::main().runUntil(
            [&] { return !search.searchCompleter.isSearching() && !search.searchResults.empty(); }, 20s));
    }

    // Types `text`, taps the suggestion at `row` and returns the fresh form that comes back.
    NewEventViewController& choosePlace(NewEventViewController& form, const std::string& text, int row = 0)
    {
        auto& search = openPlaceSearch(form);
        typeIntoSearch(search, text);
        EXPECT_TRUE(user.selectRow(*search.searchResultsTableView, {0, row}));
        EXPECT_TRUE(waitForFormAfter(search));
        return shownForm();
    }

    // Runs the loop until a fresh form has taken the place of `search`.
    bool waitForFormAfter(LocationViewController& search)
    {
        return kit::RunLoop::main().runUntil(
            [&] {
                auto* shown = user.visibleScreen();
                return shown != &search && dynamic_cast<NewEventViewController*>(shown) != nullptr;
            },
            20s);
    }

    void fillTexts(NewEventViewController& form, const std::string& title)
    {
        ASSERT_TRUE(user.type(*form.titleTextField, title));
        ASSERT_TRUE(user.type(*form.descriptionTextView, "Bring a blanket"));
    }

    // A whole form, the place by the place search; returns the form that holds it all.
    NewEventViewController& fillForm(const std::string& title, const std::string& place = "gracia")
    {
        auto& first = openForm();
        fillTexts(first, title);
        chooseCategory(first, 11);   // "Music"
        pickDate(first, eventDate());
        pickPhoto(first);
        return choosePlace(first, place);
    }

    void tapCreate(NewEventViewController& form)
    {
        ASSERT_TRUE(user.tapBarButton(*form.navigationItem().rightBarButtonItem()));
    }

    // After a save the store refused: the alert `title` says why, the indicator has stopped,
    // input is taken again, and OK leads back to the form with `formTitle` and its place kept.
    void expectRefusedSaveKeepsTheForm(NewEventViewController& form, const std::string& title, const std::string& formTitle)
    {
        auto* alert = waitForAlert(title);
        ASSERT_NE(alert, nullptr);
        EXPECT_FALSE(alert->message().value_or("").empty());
        ASSERT_NE(form.activityIndicator(), nullptr);
        EXPECT_FALSE(form.activityIndicator()->isAnimating());
        EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
        ASSERT_TRUE(user.chooseAlertAction("OK"));
        settle();
        EXPECT_EQ(user.visibleScreen(), &form);
        EXPECT_EQ(form.titleTextField->text(), formTitle);
        EXPECT_EQ(form.locationTextField->text(), "Gràcia, Barcelona");
    }

    // Two days from the test's start, at 37 seconds past a minute: the same moment for the
    // whole test, so that a minute turning between picking it and checking it cannot tell
    // them apart.
    Clock::time_point eventDate() const { return m_eventDate; }

    std::vector<store::RecordPtr> find(const store::RecordQuery& query)
    {
        std::optional<base::Result<std::vector<store::RecordPtr>>> found;
        recordStore->findRecords(query, [&](base::Result<std::vector<store::RecordPtr>> answer) { found = std::move(answer); });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return found.has_value(); }, 20s));
        EXPECT_TRUE(found && *found) << (found && !*found ? found->error().message : "no answer");
        if (!found || !*found)
            return {};
        return **found;
    }

    std::vector<store::RecordPtr> storedEvents() { return find(store::RecordQuery("Event")); }

    // What the search form's town field finds: the public events whose place holds the town.
    std::vector<store::RecordPtr> foundByTown(const std::string& town)
    {
        std::vector<store::RecordPtr> found;
        for (auto& record : find(store::RecordQuery("Event").containsText("location", town).ascendingBy("date"))) {
            if (isPublicEvent(*record))
                found.push_back(record);
        }
        return found;
    }

    // A picture that JPEG cannot shrink to nothing: colour gradients over 640 x 480.
    static kit::ImagePtr photo()
    {
        constexpr int width = 640;
        constexpr int height = 480;
        std::vector<std::uint8_t> rgba;
        rgba.reserve(width * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                rgba.push_back(static_cast<std::uint8_t>(x * 255 / width));
                rgba.push_back(static_cast<std::uint8_t>(y * 255 / height));
                rgba.push_back(static_cast<std::uint8_t>((x * y) % 256));
                rgba.push_back(255);
            }
        }
        return std::make_shared<kit::Image>(width, height, std::move(rgba));
    }

    const Clock::time_point m_eventDate =
        std::chrono::floor<std::chrono::minutes>(Clock::now() + std::chrono::hours(48)) + std::chrono::seconds(37);
    kit::ImagePtr picture = photo();
    std::shared_ptr<kit::ViewController> origin;
    std::shared_ptr<kit::NavigationController> navigation;
};
