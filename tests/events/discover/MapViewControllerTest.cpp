/*
 * Puts the map screen in a window with a chosen list of events and checks what a user would find
 * there: pins, visible region, position dot, pin views and log lines. The events go in before the
 * screen is shown, the location question is answered right after, and the pins follow later from
 * the main run loop, so the tests wait for a condition before they read the map. The last test
 * takes its event through the form and the store instead of making it by hand.
 */
#include "events/EventScreenFixture.h"

#include "app/toolkit/ImageResources.h"
#include "events/discover/MapViewController.h"

#include "base/Log.h"
#include "kit/MapView.h"
#include "kit/PinAnnotationView.h"

namespace {

class MapViewControllerTest : public EventScreenFixture {
protected:
    // The id is built from the title, so events that have to count as different need different
    // titles, as Jazz, Blues and Soul have below.
    static EventPtr eventAt(const std::string& title, const std::string& location, const std::string& category = "Music")
    {
        return Event::make("id-" + title, title, "description", nullptr, "user", Clock::now(), category, location,
                           std::nullopt, std::nullopt);
    }

    enum class Access { allowed, refused };

    // The events are set before makeKeyAndVisible, so the list is complete when the screen comes
    // up. The returned reference does not own the screen: it is good only as long as the
    // navigation stack in the window holds it.
    MapViewController& showMap(std::vector<EventPtr> events, Access access)
    {
        auto map = makeMapScreen();
        map->events = std::move(events);
        auto& window = kit::Application::shared().window();
        window.setRootViewController(std::make_shared<kit::NavigationController>(map));
        window.makeKeyAndVisible();
        // The question must be pending before the user can answer it, so these two lines keep
        // their order. EXPECT is used because gtest's fatal ASSERT macros cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(kit::Application::shared().locationService().isAskingForAuthorization());
        EXPECT_TRUE(user.answerLocationQuestion(access == Access::allowed));
        return *map;
    }

    // Runs the loop until the map holds `count` pins.
    bool waitForPins(MapViewController& map, std::size_t count)
    {
        // The loop stops at `count` or more, so a surplus ends the wait at once and the exact
        // comparison then makes it a failure: with count 1 and two pins the result is false
        // without using up the 20 seconds.
        return kit::RunLoop::main().runUntil([&] { return map.mapView->annotations().size() >= count; }, 20s)
            && map.mapView->annotations().size() == count;
    }

    bool waitForHomeRegion(MapViewController& map)
    {
        return kit::RunLoop::main().runUntil([&] { return map.mapView->region() == MapViewController::homeRegion; }, 20s);
    }
};

TEST_F(MapViewControllerTest, AnEmptyListGivesNoPinsAndTheHomeRegionAtTheFirstUpdate)
{
    auto& map = showMap({}, Access::allowed);
    // There is no pin to wait for here, so the region itself is the signal that the screen has
    // reacted.
    ASSERT_TRUE(waitForHomeRegion(map));
    EXPECT_TRUE(map.mapView->wasLastRegionChangeAnimated());
    EXPECT_TRUE(map.mapView->annotations().empty());
    EXPECT_TRUE(map.mapView->showsUserLocation());
    EXPECT_TRUE(map.mapView->isUserLocationVisible());
    EXPECT_EQ(map.mapView->delegate(), &map);
    EXPECT_EQ(map.locationManager.desiredAccuracy(), kit::LocationAccuracy::best);
    // The map's own dot stands for the user: no view from the screen.
    EXPECT_EQ(map.mapView->viewForAnnotation(*map.mapView->userLocation()), nullptr);
}

TEST_F(MapViewControllerTest, AnAddressWithSeveralPlacesGivesSeveralPinsWithOneTitle)
{
    auto& map = showMap({eventAt("Festa Major", "Poblenou, Barcelona", "Community")}, Access::refused);
    ASSERT_TRUE(waitForPins(map, 4));
    // A set keeps equal pairs once, so four entries at the end mean four separate places and not
    // one place pinned four times.
    std::set<std::pair<double, double>> coordinates;
    for (const auto& pin : map.mapView->annotations()) {
        EXPECT_EQ(pin->title(), "Festa Major");
        EXPECT_EQ(pin->subtitle(), "Community");
        coordinates.insert({pin->coordinate().latitude, pin->coordinate().longitude});
        EXPECT_TRUE(map.mapView->region().contains(pin->coordinate()));
    }
    EXPECT_EQ(coordinates.size(), 4u);
}

TEST_F(MapViewControllerTest, EventsAtOneAddressGetPinsSpreadCloseAroundItThatAreToldApart)
{
    auto& map = showMap({eventAt("Jazz", "Gràcia, Barcelona"), eventAt("Blues", "Gràcia, Barcelona"),
                            eventAt("Soul", "Gràcia, Barcelona")},
        Access::refused);
    ASSERT_TRUE(waitForPins(map, 3));
    const auto& pins = map.mapView->annotations();
    std::set<std::pair<double, double>> coordinates;
    std::set<std::string> titles;
    for (const auto& pin : pins) {
        coordinates.insert({pin->coordinate().latitude, pin->coordinate().longitude});
        titles.insert(pin->title());
        // Within some 50 metres of the first, which stands on the address itself.
        EXPECT_NEAR(pin->coordinate().latitude, pins[0]->coordinate().latitude, 0.0005);
        // The longitude limit is larger because a degree of longitude is shorter than one of
        // latitude here: near 41.4° north, 0.0005° of latitude is about 56 m and 0.0007° of
        // longitude about 58 m.
        EXPECT_NEAR(pin->coordinate().longitude, pins[0]->coordinate().longitude, 0.0007);
        EXPECT_TRUE(map.mapView->region().contains(pin->coordinate()));
    }
    EXPECT_EQ(coordinates.size(), 3u) << "no two pins on one spot";
    EXPECT_EQ(titles, (std::set<std::string>{"Jazz", "Blues", "Soul"}));
}

TEST_F(MapViewControllerTest, TheMapOpensShowingEveryHitAndStaysOnThemWhenThePositionArrives)
{
    auto& map = showMap({eventAt("Sardanes", "Girona"), eventAt("Castells", "Tarragona"), eventAt("Jazz", "Gràcia, Barcelona"),
                            eventAt("Fira", "Lleida")},
        Access::allowed);
    ASSERT_TRUE(waitForPins(map, 4));
    // The region is read only once the position is visible; read earlier, a jump to the home
    // region caused by that update would go unseen.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return map.mapView->isUserLocationVisible(); }, 20s));
    settle();
    auto region = map.mapView->region();
    for (const auto& pin : map.mapView->annotations())
        EXPECT_TRUE(region.contains(pin->coordinate())) << pin->title();
    EXPECT_NE(region, MapViewController::homeRegion);
    // With a margin: no pin sits on the region's edge.
    for (const auto& pin : map.mapView->annotations()) {
        // Pins must keep to the inner nine tenths of the height. With a centre of 41.5 and a span
        // of 2, the edges are 40.5 and 42.5, and a pin has to lie between 40.6 and 42.4.
        EXPECT_GT(pin->coordinate().latitude, region.center.latitude - region.span.latitudeDelta / 2 * 0.9);
        EXPECT_LT(pin->coordinate().latitude, region.center.latitude + region.span.latitudeDelta / 2 * 0.9);
    }
}

TEST_F(MapViewControllerTest, AnAddressThatCannotBeGeocodedGetsNoPinWhileTheOthersDo)
{
    // The capture has to exist before the map is shown, or the line about the failed lookup could
    // be written too early to be caught.
    base::LogCapture capture;
    auto& map = showMap({eventAt("Lost", "Nowhere Street 1, Atlantis"), eventAt("Found", "Carrer Major 12, Girona")},
                        Access::refused);
    ASSERT_TRUE(waitForPins(map, 1));
    EXPECT_EQ(map.mapView->annotations()[0]->title(), "Found");
    // The pin of one address and the log line of the other have no order the test may rely on, so
    // the line gets a wait of its own.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !capture.lines().empty(); }, 20s));
    EXPECT_TRUE(capture.contains("No place found for \"Nowhere Street 1, Atlantis\""));
}

TEST_F(MapViewControllerTest, RefusedAccessShowsNoPositionAndKeepsTheRegionOfTheLastPins)
{
    auto& map = showMap({eventAt("Sardanes", "Girona")}, Access::refused);
    ASSERT_TRUE(waitForPins(map, 1));
    auto region = map.mapView->region();
    settle();
    EXPECT_FALSE(map.mapView->isUserLocationVisible());
    EXPECT_EQ(map.mapView->region(), region);
    EXPECT_TRUE(region.contains(map.mapView->annotations()[0]->coordinate()));
    // Rules out that the region stayed equal merely because the map was at home all along.
    EXPECT_FALSE(region.contains(MapViewController::homeRegion.center));
}

TEST_F(MapViewControllerTest, PinViewsAreMyPinsInTheCalloutColourAndAreReused)
{
    auto& map = showMap({eventAt("Sardanes", "Girona"), eventAt("Jazz", "Gràcia, Barcelona")}, Access::allowed);
    ASSERT_TRUE(waitForPins(map, 2));
    map.mapView->setRegion(MapViewController::homeRegion, kit::Animated::no);
    const auto& pins = map.mapView->annotations();
    // Picked by title, so the test does not depend on which of the two pins was added first.
    auto girona = pins[0]->title() == "Sardanes" ? pins[0] : pins[1];
    auto gracia = pins[0]->title() == "Sardanes" ? pins[1] : pins[0];

    // At home, Gràcia is in view and Girona is not.
    auto* shown = dynamic_cast<kit::PinAnnotationView*>(map.mapView->viewForAnnotation(*gracia));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(map.mapView->viewForAnnotation(*girona), nullptr);
    EXPECT_EQ(shown->reuseIdentifier(), "MyPin");
    EXPECT_TRUE(shown->canShowCallout());
    EXPECT_EQ(shown->pinTintColor(), MapViewController::pinColor);
    auto* accessory = dynamic_cast<kit::ImageView*>(shown->leftCalloutAccessoryView().get());
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory->frame().size, (kit::Size{50, 50}));
    EXPECT_EQ(accessory->image(), imageResource("placeholder"));
    EXPECT_EQ(accessory->backgroundColor(), MapViewController::pinColor);

    // Moving to Girona sends Gràcia's view to the queue, and Girona gets that same view.
    map.mapView->setRegion({girona->coordinate(), {0.05, 0.05}}, kit::Animated::no);
    // A span of 0.05° is about 5.5 km from north to south, far too little to take in Gràcia as
    // well, so its view is free for Girona.
    EXPECT_EQ(map.mapView->viewForAnnotation(*gracia), nullptr);
    EXPECT_EQ(map.mapView->viewForAnnotation(*girona), shown);
    EXPECT_EQ(shown->annotation(), girona);

    ASSERT_TRUE(user.tapAnnotation(*map.mapView, *girona));
    EXPECT_TRUE(shown->isCalloutShown());
}

TEST_F(MapViewControllerTest, AnEventCreatedThroughThePlaceSearchIsFoundByItsTownAndPinnedAtItsPlace)
{
    auto& form = fillForm("Picnic in Gràcia", "gracia");
    tapCreate(form);
    // The search by town needs the saved record, so it has to wait until the form has given way to
    // the main screen.
    ASSERT_TRUE(waitForTransition("fromNewEventToMain"));
    auto found = foundByTown("Barcelona");
    ASSERT_EQ(found.size(), 1u);
    auto event = eventFromRecord(*found[0], *recordStore);
    ASSERT_NE(event, nullptr);

    auto& map = showMap({event}, Access::refused);
    ASSERT_TRUE(waitForPins(map, 1));
    auto pin = map.mapView->annotations()[0];
    EXPECT_EQ(pin->title(), "Picnic in Gràcia");
    // Compared up to rounding only, not within some metres: the pin must stand on the coordinates
    // stored with the record, where a new lookup of the address text could land elsewhere.
    EXPECT_DOUBLE_EQ(pin->coordinate().latitude, *found[0]->number("latitude"));
    EXPECT_DOUBLE_EQ(pin->coordinate().longitude, *found[0]->number("longitude"));
}

}
