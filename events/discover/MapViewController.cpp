/*
 * Turns the place texts of events into pins and keeps the map fitted to them. Loading the view
 * starts one geocoding request per event and the location updates; the answers arrive later
 * through showPlaces(), which asks spreadAround() for a free position for each pin. The list of
 * placed pins also decides whether a location update may still move the map.
 */
#include "events/discover/MapViewController.h"

#include "app/toolkit/ImageResources.h"
#include "Model/Category.h"

#include "kit/Geocoder.h"
#include "kit/ImageView.h"
#include "base/Log.h"
#include "kit/PinAnnotationView.h"

#include <algorithm>
#include <cmath>
#include <numbers>


void MapViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Both delegates are set before the work that reports to them: the map's before pins are
    // added, the location manager's before updates start.
    mapView->setDelegate(this);
    mapView->setShowsUserLocation(true);
    showEventsOnMap();
    locationManager.setDelegate(this);
    locationManager.setDesiredAccuracy(kit::LocationAccuracy::best);
    locationManager.requestWhenInUseAuthorization();
    locationManager.startUpdatingLocation();
}

void MapViewController::showEventsOnMap()
{
    // With no events set, no pin is ever placed, so location updates go on setting the home
    // region.
    if (!events)
        return;
    std::weak_ptr<kit::ViewController> weakScreen = weak_from_this();
    for (const EventPtr& event : *events) {
        auto geocoder = std::make_shared<kit::Geocoder>();
        // The geocoder lives until its answer; the pins go to the screen if it is still there.
        geocoder->geocodeAddressString(
            event->location().value_or(""),
            [weakScreen, event, geocoder](base::Result<std::vector<kit::PlacemarkPtr>> places) {
                if (!places) {
                    base::log(places.error().message);
                    return;
                }
                // The cast holds because the weak pointer was made from this same object.
                if (auto screen = weakScreen.lock())
                    static_cast<MapViewController&>(*screen).showPlaces(event, *places);
            });
    }
}

void MapViewController::showPlaces(const EventPtr& event, const std::vector<kit::PlacemarkPtr>& places)
{
    for (const kit::PlacemarkPtr& place : places) {
        auto pin = std::make_shared<kit::PointAnnotation>();
        pin->setTitle(event->title());
        pin->setSubtitle(Category::shownName(event->category()));
        pin->setCoordinate(spreadAround(place->coordinate));
        m_pins.push_back(pin);
    }
    // Every pin so far, not this event's alone: the answers come in any order.
    mapView->showAnnotations(m_pins, kit::Animated::no);
}

kit::LocationCoordinate2D MapViewController::spreadAround(kit::LocationCoordinate2D place)
{
    // Six pins to a ring, each ring some 30 metres further out.
    constexpr double ringStep = 0.0003;
    constexpr int perRing = 6;
    // Coordinates become whole millionths, so 41.392101 gives 41392101 and tiny differences still
    // meet in one entry. A new spot starts at 0, and the increment returns the count before this
    // pin.
    int placed = m_pinsAt[{std::llround(place.latitude * 1e6), std::llround(place.longitude * 1e6)}]++;
    if (placed == 0)
        return place;
    // Pins 1 to 6 after the first go on ring 1, 7 to 12 on ring 2. For placed = 8 the ring is 7 /
    // 6 + 1 = 2, the place on it 7 % 6 = 1 and the radius 0.0006.
    int ring = (placed - 1) / perRing + 1;
    // Pins on a ring stand 60 degrees apart; the extra half radian per ring keeps neighbouring
    // rings from lining up.
    double angle = 2 * std::numbers::pi * ((placed - 1) % perRing) / perRing + ring * 0.5;
    double radius = ringStep * ring;
    // A degree of longitude is shorter away from the equator: the circle stays round.
    double longitudeScale = std::max(0.1, std::cos(place.latitude * std::numbers::pi / 180));
    // At latitude 60 the cosine is 0.5, so the longitude offset doubles. The floor of 0.1 limits
    // the stretch to ten times near the poles.
    return {place.latitude + radius * std::sin(angle), place.longitude + radius * std::cos(angle) / longitudeScale};
}

void MapViewController::didUpdateLocations(kit::LocationManager&, const std::vector<kit::Location>&)
{
    if (m_pins.empty())
        mapView->setRegion(homeRegion, kit::Animated::yes);
}

kit::AnnotationViewPtr MapViewController::viewForAnnotation(kit::MapView& map, const kit::AnnotationPtr& annotation)
{
    if (annotation->isUserLocation())
        return nullptr;
    auto view = map.dequeueReusableAnnotationView(pinIdentifier);
    // A reused view still carries its former annotation and must be given the new one; its callout
    // was switched on when it was made.
    if (view) {
        view->setAnnotation(annotation);
    } else {
        view = std::make_shared<kit::PinAnnotationView>(annotation, pinIdentifier);
        view->setCanShowCallout(true);
    }
    auto accessory = std::make_shared<kit::ImageView>(kit::Rect(0, 0, 50, 50));
    accessory->setImage(imageResource("placeholder"));
    accessory->setBackgroundColor(pinColor);
    view->setLeftCalloutAccessoryView(accessory);
    if (auto* pin = dynamic_cast<kit::PinAnnotationView*>(view.get()))
        pin->setPinTintColor(pinColor);
    return view;
}
