#include "events/discover/MapViewController.h"

#include "app/toolkit/ImageResources.h"

#include "kit/Geocoder.h"
#include "kit/ImageView.h"
#include "base/Log.h"
#include "kit/PinAnnotationView.h"


void MapViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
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
                if (auto screen = weakScreen.lock())
                    static_cast<MapViewController&>(*screen).showPlaces(event, *places);
            });
    }
}

void MapViewController::showPlaces(const EventPtr& event, const std::vector<kit::PlacemarkPtr>& places)
{
    std::vector<kit::AnnotationPtr> pins;
    for (const kit::PlacemarkPtr& place : places) {
        auto pin = std::make_shared<kit::PointAnnotation>();
        pin->setTitle(event->title());
        pin->setSubtitle(event->category());
        pin->setCoordinate(place->coordinate);
        pins.push_back(pin);
    }
    mapView->showAnnotations(pins, kit::Animated::no);
}

void MapViewController::didUpdateLocations(kit::LocationManager&, const std::vector<kit::Location>&)
{
    mapView->setRegion(homeRegion, kit::Animated::yes);
}

kit::AnnotationViewPtr MapViewController::viewForAnnotation(kit::MapView& map, const kit::AnnotationPtr& annotation)
{
    if (annotation->isUserLocation())
        return nullptr;
    auto view = map.dequeueReusableAnnotationView(pinIdentifier);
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
