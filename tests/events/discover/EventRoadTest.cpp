// The whole road through the real screens against a real store: from the search screen a
// person creates an event with a photo, a place found by typing part of its name, a date
// and privacy; finds it through the search form by its town; and sees it as a pin on the
// map, with its callout.

#include "events/EventScreenFixture.h"

#include "app/assembly/Navigation.h"
#include "events/discover/MainViewController.h"
#include "events/discover/MapViewController.h"
#include "events/discover/ResultTableViewController.h"

#include "kit/Button.h"
#include "kit/MapView.h"

namespace {

// Follows one event through the whole application, from the creation form to the search result and
// the map pin, with nothing saved directly by the test. The steps build on each other: the place
// chosen in the form supplies the town the search matches and the coordinates of the pin. Each
// screen is reached by a tap and waited for where the store has to answer first.
class EventRoadTest : public EventScreenFixture {
protected:
    MainViewController& showSearchScreen()
    {
        auto search = makeMainScreen(*recordStore);
        navigation = std::make_shared<kit::NavigationController>(search);
        auto& window = kit::Application::shared().window();
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        return *search;
    }

    void pickTown(MainViewController& search, const std::string& town)
    {
        // The position in the list of towns is used as the picker row, so both must keep the same
        // order. Editing has to begin before the picker and its toolbar are used.
        const auto& towns = search.locations.locations();
        auto row = std::find(towns.begin(), towns.end(), town);
        ASSERT_NE(row, towns.end());
        ASSERT_TRUE(user.beginEditing(*search.locationTextField));
        ASSERT_TRUE(user.selectPickerRow(*search.locationPicker, int(row - towns.begin())));
        auto& toolbar = dynamic_cast<kit::Toolbar&>(*search.locationTextField->inputAccessoryView());
        ASSERT_TRUE(user.tapBarButton(*toolbar.items().front()));
    }

    void tapButton(kit::ViewController& screen, const std::string& identifier)
    {
        // The pointer is null both when the identifier is unknown and when it belongs to a view
        // that is not a button.
        auto* button = dynamic_cast<kit::Button*>(screen.view().viewWithIdentifier(identifier));
        ASSERT_NE(button, nullptr) << identifier;
        ASSERT_TRUE(user.tap(*button));
    }
};

TEST_F(EventRoadTest, AnEventCreatedFromTheSearchScreenIsFoundByItsTownAndPinnedOnTheMap)
{
    auto& search = showSearchScreen();
    tapButton(search, "newEventButton");
    auto& first = shownForm();
    fillTexts(first, "Picnic in Gràcia");
    // Row 11 is the category that shows up as "Music" in the callout at the end.
    chooseCategory(first, 11);
    pickDate(first, eventDate());
    pickPhoto(first);
    // "GRAC" finds "Gràcia", so neither case nor accents count. The returned form is the one to
    // continue with.
    auto& form = choosePlace(first, "GRAC");
    EXPECT_EQ(form.locationTextField->text(), "Gràcia, Barcelona");
    tapCreate(form);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.visibleScreen() == &search; }, 20s));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    pickTown(search, "Barcelona");
    tapButton(search, "findButton");
    ResultTableViewController* result = nullptr;
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] {
        result = dynamic_cast<ResultTableViewController*>(user.visibleScreen());
        return result != nullptr;
    }, 20s));
    ASSERT_EQ(result->events.size(), 1u);
    EXPECT_EQ(result->events[0]->title(), "Picnic in Gràcia");

    ASSERT_TRUE(user.tapBarButton(*result->navigationItem().rightBarButtonItems().front()));
    auto* map = dynamic_cast<MapViewController*>(user.visibleScreen());
    ASSERT_NE(map, nullptr);
    // The person refuses to share their location, and the event's pin must appear all the same.
    ASSERT_TRUE(user.answerLocationQuestion(false));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return map->mapView->annotations().size() == 1; }, 20s));
    auto pin = map->mapView->annotations().front();
    EXPECT_NEAR(pin->coordinate().latitude, 41.40237, 1e-9);
    EXPECT_NEAR(pin->coordinate().longitude, 2.15641, 1e-9);
    ASSERT_TRUE(user.tapAnnotation(*map->mapView, *pin));
    auto* view = map->mapView->viewForAnnotation(*pin);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isCalloutShown());
    EXPECT_EQ(pin->title(), "Picnic in Gràcia");
    EXPECT_EQ(pin->subtitle(), "Music");
}

}
