#pragma once

// MapViewController: the hits of a search as pins on a map, with the user's position.
//
//   auto map = makeMapScreen();                     // app/assembly/EventNavigation
//   map->events = foundEvents;                      // the same shared events, before it loads
//
// The layout comes from app/layouts/MapLayout (a map filling the screen).
//
// Each event's stored place text is geocoded by a geocoder of its own, all started at
// once; each answer adds one pin per place found (title: the event's title, subtitle: its
// category) and fits the map to every pin placed so far, with a margin, so the map opens
// showing every hit. Pins that fall on one spot (events at one address) are spread on a
// small circle around it (a few tens of metres), so each can be told apart and tapped. A
// place that cannot be geocoded costs its event its pins and writes the error's message to
// the diagnostic log. The stored latitude and longitude are not used.
//
// The map shows the user's position; the location manager (best accuracy, when-in-use
// authorisation) updates until the screen goes. Until a pin is placed, every update sets
// the home region (41.392101, 2.162692, span 0.08° by 0.08°), animated; once pins show,
// the map stays on them. Refused access means no updates: no position.
//
// Pins are "MyPin" pin views, reused by the map, with a callout whose left accessory is a
// 50 x 50 image of the resource "placeholder"; the pin and that image's background are
// red 130, green 204, blue 243 (of 255).

#include "Model/Event.h"

#include "kit/Color.h"
#include "kit/Coordinate.h"
#include "kit/LocationManager.h"
#include "kit/MapView.h"
#include "kit/Placemark.h"
#include "kit/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class MapViewController : public kit::ViewController,
                          public kit::MapViewDelegate,
                          public kit::LocationManagerDelegate {
public:
    static constexpr kit::CoordinateRegion homeRegion{{41.392101, 2.162692}, {0.08, 0.08}};
    static constexpr kit::Color pinColor = kit::Color::rgb(130 / 255.0, 204 / 255.0, 243 / 255.0);
    static constexpr const char* pinIdentifier = "MyPin";

    MapViewController() = default;

    // Set before the view loads.
    std::optional<std::vector<EventPtr>> events;
    kit::LocationManager locationManager;
    // Set by the layout when the view loads; the view tree owns it.
    kit::MapView* mapView = nullptr;

    void showEventsOnMap();

    void didUpdateLocations(kit::LocationManager& manager, const std::vector<kit::Location>& locations) override;
    kit::AnnotationViewPtr viewForAnnotation(kit::MapView& map, const kit::AnnotationPtr& annotation) override;

protected:
    void viewDidLoad() override;

private:
    void showPlaces(const EventPtr& event, const std::vector<kit::PlacemarkPtr>& places);
    // Where the next pin at `place` goes: the place itself for the first, then around it.
    kit::LocationCoordinate2D spreadAround(kit::LocationCoordinate2D place);

    // Every pin placed, in the order placed.
    std::vector<kit::AnnotationPtr> m_pins;
    // Pins placed so far at each spot (to a millionth of a degree).
    std::map<std::pair<long long, long long>, int> m_pinsAt;
};
