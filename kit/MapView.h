#pragma once

// MapView: a map of a region with annotations, the device's position and callouts.
//
//   mapView->setDelegate(this);                       // held weakly
//   mapView->setShowsUserLocation(true);
//   mapView->showAnnotations(pins, kit::Animated::no); // adds them and fits the region
//   mapView->setRegion({{41.392101, 2.162692}, {0.08, 0.08}}, kit::Animated::yes);
//
// Region: the centre and span the program asked for, kept as given; the view shows at
// least that span (the map is drawn in Web Mercator, so the wider of the two spans fills
// the view and the other gets more room). An animated change is kept at once too; a
// renderer animates its drawing towards it (wasLastRegionChangeAnimated()).
//
// Annotation views: the map asks its delegate for a view for every annotation inside the
// area it shows, or within half its size around it (the user's own location too; the delegate answers null for it, and the
// map draws its own dot). A null answer for another annotation gets a red pin. The view
// becomes a subview placed with its bottom centre on the coordinate; when its annotation
// leaves the shown area, the view leaves and goes into the reuse queue under its reuse
// identifier, where dequeueReusableAnnotationView() finds it.
//
// showAnnotations(list) adds the annotations not on the map yet and sets the region to the
// smallest one holding them all, with a margin (a lone place gets a span of 0.02°).
//
// User location: while showsUserLocation is on, the map follows the device's position
// through the application's LocationService, like a location manager of its own; without
// authorisation it has no position and shows none.
//
// A person's input (user driver, shell): panByPerson() drags the map, zoomByPerson()
// zooms around a point, tapByPerson() selects the annotation whose view is under the
// point (opening its callout) or, on empty map, deselects.

#include "kit/Animated.h"
#include "kit/Annotation.h"
#include "kit/AnnotationView.h"
#include "kit/Coordinate.h"
#include "kit/View.h"
#include "kit/Localization.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class MapView;
class LocationManager;
class MapUserLocationClient;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for `annotation`, or null for the map's default.
    virtual AnnotationViewPtr viewForAnnotation(MapView&, const AnnotationPtr&) { return nullptr; }
    virtual void regionDidChange(MapView&, Animated) {}
    virtual void didSelectAnnotationView(MapView&, AnnotationView&) {}
};

class MapView : public View {
public:
    explicit MapView(Rect frame = {});
    ~MapView() override;

    MapViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(MapViewDelegate* delegate) { m_delegate = delegate; }

    // Region.
    CoordinateRegion region() const { return m_region; }
    void setRegion(CoordinateRegion region, Animated animated);
    bool wasLastRegionChangeAnimated() const { return m_lastChangeAnimated == Animated::yes; }
    // How many times the region changed, by the program or a person.
    int regionChangeCount() const { return m_regionChanges; }

    // The device's position.
    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    const std::shared_ptr<UserLocation>& userLocation() const { return m_userLocation; }
    // Shown, with a known position.
    bool isUserLocationVisible() const;

    // Annotations, in the order added (without the user location).
    const std::vector<AnnotationPtr>& annotations() const { return m_annotations; }
    void addAnnotation(AnnotationPtr annotation);
    void addAnnotations(const std::vector<AnnotationPtr>& annotations);
    void removeAnnotation(const AnnotationPtr& annotation);
    void showAnnotations(const std::vector<AnnotationPtr>& annotations, Animated animated);

    // Views.
    AnnotationViewPtr dequeueReusableAnnotationView(const std::string& identifier);
    // The view shown for `annotation` now; null when it is outside the shown area and its
    // margin.
    AnnotationView* viewForAnnotation(const Annotation& annotation) const;
    std::size_t reuseQueueSize(const std::string& identifier) const;

    // Selection (one annotation at a time).
    const AnnotationPtr& selectedAnnotation() const { return m_selected; }
    void selectAnnotation(const AnnotationPtr& annotation, Animated animated);
    void deselectAnnotation(Animated animated);

    // Between coordinates and points of this view, in Web Mercator.
    Point pointForCoordinate(LocationCoordinate2D coordinate) const;
    LocationCoordinate2D coordinateForPoint(Point point) const;
    // The region the view actually shows (the region widened to the view's shape).
    CoordinateRegion shownRegion() const;

    // A person's input.
    void panByPerson(Point translation);
    void zoomByPerson(double factor, Point anchor);
    bool tapByPerson(Point point);

protected:
    void boundsDidChange() override;
    // A container of pins to a screen reader, called a map.
    std::string defaultAccessibilityLabel() const override { return localized("kit", "Map"); }

private:
    friend class MapUserLocationClient;
    void changeRegion(CoordinateRegion region, Animated animated);
    void refreshAnnotationViews();
    void showView(const AnnotationPtr& annotation);
    void hideView(const Annotation& annotation);
    // From Mercator to this view's points, worked out once for a batch of points.
    struct Projection {
        Point centre;
        double scale = 1;
        Size size;
        Point project(LocationCoordinate2D coordinate) const;
    };
    Projection projection() const;
    void placeView(AnnotationView& view, const Projection& projection) const;
    void userLocationChanged(std::optional<LocationCoordinate2D> coordinate);
    std::vector<AnnotationPtr> shownCandidates() const;

    MapViewDelegate* m_delegate = nullptr;
    CoordinateRegion m_region;
    Animated m_lastChangeAnimated = Animated::no;
    int m_regionChanges = 0;
    bool m_showsUserLocation = false;
    std::shared_ptr<UserLocation> m_userLocation = std::make_shared<UserLocation>();
    std::unique_ptr<MapUserLocationClient> m_locationClient;
    std::vector<AnnotationPtr> m_annotations;
    std::map<const Annotation*, AnnotationViewPtr> m_shownViews;
    std::map<std::string, std::vector<AnnotationViewPtr>> m_reuseQueues;
    AnnotationPtr m_selected;
};

// Web Mercator: longitude and latitude to the unit square (x right, y down), and back.
Point mercatorPoint(LocationCoordinate2D coordinate);
LocationCoordinate2D mercatorCoordinate(Point point);

}
