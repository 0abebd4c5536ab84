/*
 * Turns a region and a list of annotations into placed subviews, and a person's gestures into new
 * regions. Program calls and gestures that move the map all pass through changeRegion(), which
 * limits the values, stores them, and has refreshAnnotationViews() hide, place or create views
 * before the delegate is told. Geometry runs through the Mercator unit square: shownRegion() fits
 * the region to the bounds, and projection() derives from it the scale for placing views. Views
 * travel between m_shownViews and m_reuseQueues, from which a delegate may take them back.
 */
#include "kit/MapView.h"

#include "kit/Application.h"
#include "kit/LocationService.h"
#include "kit/PinAnnotationView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

namespace kit {

namespace {

// The least span showAnnotations() asks for, in degrees, also when several pins lie very close
// together.
constexpr double lonePlaceSpan = 0.02;
// showAnnotations leaves this share of the span free around the pins.
constexpr double fitMargin = 0.2;
// Being above zero, it also keeps the region's width and height in shownRegion() from becoming a
// zero divisor.
constexpr double minimumSpan = 0.0005;
// The share of the shown span, on each side, within which annotations keep their views.
constexpr double viewMargin = 0.5;
constexpr double maximumSpan = 60;

// Mercator's y grows without bound towards the poles, so latitudes stop at 85 degrees on either
// side.
double clampedLatitude(double latitude) { return std::clamp(latitude, -85.0, 85.0); }

}

// Longitude 0 and latitude 0 give (0.5, 0.5): the logarithm of tan 0 + 1 / cos 0 is 0, which
// leaves 1 / 2 for y. North is the smaller y.
Point mercatorPoint(LocationCoordinate2D coordinate)
{
    double latitude = clampedLatitude(coordinate.latitude) * std::numbers::pi / 180;
    return {(coordinate.longitude + 180) / 360,
            (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / std::numbers::pi) / 2};
}

// The inverse of mercatorPoint() within the latitude limit: y = 0.5 gives sinh(0) and so latitude
// 0, and x = 0.5 gives longitude 0.
LocationCoordinate2D mercatorCoordinate(Point point)
{
    double latitude = std::atan(std::sinh(std::numbers::pi * (1 - 2 * point.y)));
    return {latitude * 180 / std::numbers::pi, point.x * 360 - 180};
}

// The map's own client of the location service, for showsUserLocation.
class MapUserLocationClient : public LocationClient {
public:
    explicit MapUserLocationClient(MapView& map)
        : m_map(map), m_id(Application::shared().locationService().addClient(*this))
    {
        Application::shared().locationService().startUpdating(m_id);
    }
    ~MapUserLocationClient() override { Application::shared().locationService().removeClient(m_id); }

    void locationServiceDidUpdate(const Location& location) override { m_map.userLocationChanged(location.coordinate); }
    void locationServiceDidChangeAuthorization(AuthorizationStatus status) override
    {
        // Without authorisation no further report would replace the last position, so it is
        // cleared here and the dot goes.
        if (status != AuthorizationStatus::authorizedWhenInUse)
            m_map.userLocationChanged(std::nullopt);
    }

private:
    MapView& m_map;
    LocationService::ClientId m_id;
};

MapView::MapView(Rect frame) : View(frame)
{
    // Written directly rather than through changeRegion(), so the starting region is not counted
    // as a change.
    m_region = {{41.6, 1.8}, {2.4, 2.4}};
    setBackgroundColor(Color::rgb(170 / 255.0, 211 / 255.0, 223 / 255.0));
}

// Defined here because destroying m_locationClient needs the complete MapUserLocationClient, which
// the header only declares.
MapView::~MapView() = default;

void MapView::setRegion(CoordinateRegion region, Animated animated) { changeRegion(region, animated); }

void MapView::changeRegion(CoordinateRegion region, Animated animated)
{
    region.center.latitude = clampedLatitude(region.center.latitude);
    // Wraps the longitude into -180 to 180: a centre dragged to 190 becomes -170.
    region.center.longitude = std::remainder(region.center.longitude, 360.0);
    region.span.latitudeDelta = std::clamp(region.span.latitudeDelta, minimumSpan, maximumSpan);
    region.span.longitudeDelta = std::clamp(region.span.longitudeDelta, minimumSpan, maximumSpan);
    // Stored before the refresh, which reads m_region through shownRegion() and projection(). The
    // delegate comes last and so finds the views already in their new places.
    m_region = region;
    m_lastChangeAnimated = animated;
    ++m_regionChanges;
    refreshAnnotationViews();
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->regionDidChange(*this, animated);
}

void MapView::setShowsUserLocation(bool shows)
{
    if (shows == m_showsUserLocation)
        return;
    // Set before the client is made: a position reported while it is still starting counts as
    // visible only with this flag on.
    m_showsUserLocation = shows;
    if (shows) {
        m_locationClient = std::make_unique<MapUserLocationClient>(*this);
    } else {
        // The client leaves the service first, so no report can bring the position back after it
        // is cleared.
        m_locationClient.reset();
        userLocationChanged(std::nullopt);
    }
    setNeedsDisplay();
}

bool MapView::isUserLocationVisible() const { return m_showsUserLocation && m_userLocation->isLocated(); }

void MapView::userLocationChanged(std::optional<LocationCoordinate2D> coordinate)
{
    m_userLocation->setLocated(coordinate.has_value());
    if (coordinate)
        m_userLocation->setCoordinate(*coordinate);
    refreshAnnotationViews();
    setNeedsDisplay();
}

void MapView::addAnnotation(AnnotationPtr annotation)
{
    // Null and an annotation already on the map are ignored, which lets showAnnotations() pass a
    // list that is partly shown.
    if (!annotation || std::find(m_annotations.begin(), m_annotations.end(), annotation) != m_annotations.end())
        return;
    m_annotations.push_back(std::move(annotation));
    refreshAnnotationViews();
    setNeedsDisplay();
}

void MapView::addAnnotations(const std::vector<AnnotationPtr>& annotations)
{
    for (const AnnotationPtr& annotation : annotations)
        addAnnotation(annotation);
}

void MapView::removeAnnotation(const AnnotationPtr& annotation)
{
    auto found = std::find(m_annotations.begin(), m_annotations.end(), annotation);
    if (found == m_annotations.end())
        return;
    if (m_selected == annotation)
        deselectAnnotation(Animated::no);
    hideView(*annotation);
    m_annotations.erase(found);
    setNeedsDisplay();
}

void MapView::showAnnotations(const std::vector<AnnotationPtr>& annotations, Animated animated)
{
    addAnnotations(annotations);
    if (annotations.empty())
        return;
    // Starts as an inside-out box, so the first coordinate replaces all four limits. Only the
    // annotations in the list count, not others already on the map.
    double south = 90, north = -90, west = 180, east = -180;
    for (const AnnotationPtr& annotation : annotations) {
        auto c = annotation->coordinate();
        south = std::min(south, c.latitude);
        north = std::max(north, c.latitude);
        west = std::min(west, c.longitude);
        east = std::max(east, c.longitude);
    }
    // The margin is added on both sides: pins at latitudes 41 and 42 give 1 * (1 + 2 * 0.2) = 1.4
    // degrees around 41.5. A lone pin gives 0 and gets 0.02.
    CoordinateSpan span{std::max((north - south) * (1 + 2 * fitMargin), lonePlaceSpan),
                        std::max((east - west) * (1 + 2 * fitMargin), lonePlaceSpan)};
    changeRegion({{(north + south) / 2, (east + west) / 2}, span}, animated);
}

AnnotationViewPtr MapView::dequeueReusableAnnotationView(const std::string& identifier)
{
    auto found = m_reuseQueues.find(identifier);
    if (found == m_reuseQueues.end() || found->second.empty())
        return nullptr;
    AnnotationViewPtr view = found->second.back();
    found->second.pop_back();
    view->prepareForReuse();
    return view;
}

std::size_t MapView::reuseQueueSize(const std::string& identifier) const
{
    auto found = m_reuseQueues.find(identifier);
    return found == m_reuseQueues.end() ? 0 : found->second.size();
}

AnnotationView* MapView::viewForAnnotation(const Annotation& annotation) const
{
    auto found = m_shownViews.find(&annotation);
    return found == m_shownViews.end() ? nullptr : found->second.get();
}

std::vector<AnnotationPtr> MapView::shownCandidates() const
{
    std::vector<AnnotationPtr> candidates = m_annotations;
    if (isUserLocationVisible())
        candidates.push_back(m_userLocation);
    return candidates;
}

void MapView::refreshAnnotationViews()
{
    // Views are kept for a margin around what is shown, as the platform does, so that a
    // drag does not make and drop views at every step.
    CoordinateRegion shown = shownRegion();
    // Half a span more on each side doubles the whole: 0.08 degrees becomes 0.16, with the centre
    // unchanged.
    shown.span.latitudeDelta *= 1 + 2 * viewMargin;
    shown.span.longitudeDelta *= 1 + 2 * viewMargin;
    auto candidates = shownCandidates();
    // Views whose annotations left first, so that those coming in can reuse them.
    std::unordered_set<const Annotation*> present;
    for (const AnnotationPtr& annotation : candidates)
        present.insert(annotation.get());
    // Collected first, because hideView() erases from m_shownViews and would invalidate the
    // iterator of a loop over it.
    std::vector<const Annotation*> leaving;
    for (const auto& [annotation, view] : m_shownViews) {
        // The presence test has to come first: m_shownViews holds raw pointers, and only an
        // annotation that is still a candidate may be asked for its coordinate.
        if (!present.contains(annotation) || !shown.contains(annotation->coordinate()))
            leaving.push_back(annotation);
    }
    for (const Annotation* annotation : leaving)
        hideView(*annotation);
    Projection current = projection();
    for (const AnnotationPtr& annotation : candidates) {
        if (!shown.contains(annotation->coordinate()))
            continue;
        if (auto found = m_shownViews.find(annotation.get()); found != m_shownViews.end())
            placeView(*found->second, current);
        else
            showView(annotation);
    }
}

void MapView::showView(const AnnotationPtr& annotation)
{
    // The delegate may call dequeueReusableAnnotationView() from here. An annotation left without
    // a view is not entered in m_shownViews, so the delegate is asked about it again at the next
    // refresh.
    AnnotationViewPtr view = m_delegate ? m_delegate->viewForAnnotation(*this, annotation) : nullptr;
    if (!view) {
        // The user's own position is the map's dot; other annotations get a plain pin.
        if (annotation->isUserLocation())
            return;
        view = std::make_shared<PinAnnotationView>(annotation);
    }
    view->setAnnotation(annotation);
    // A reused view may still carry the state of its previous annotation, and an annotation
    // selected while it had no view gets its selected look here.
    view->setSelected(annotation == m_selected);
    m_shownViews[annotation.get()] = view;
    addSubview(view);
    placeView(*view, projection());
}

void MapView::hideView(const Annotation& annotation)
{
    auto found = m_shownViews.find(&annotation);
    if (found == m_shownViews.end())
        return;
    // Keeps the view alive after the map entry is erased. A view without a reuse identifier is not
    // queued.
    AnnotationViewPtr view = found->second;
    m_shownViews.erase(found);
    view->removeFromSuperview();
    if (!view->reuseIdentifier().empty())
        m_reuseQueues[view->reuseIdentifier()].push_back(view);
}

MapView::Projection MapView::projection() const
{
    Size size = bounds().size;
    CoordinateRegion shown = shownRegion();
    // The scale is points per unit of Mercator width: 400 points showing 7.2 degrees give 400 /
    // 0.02 = 20000.
    return {mercatorPoint(m_region.center), size.width / (shown.span.longitudeDelta / 360), size};
}

Point MapView::Projection::project(LocationCoordinate2D coordinate) const
{
    Point target = mercatorPoint(coordinate);
    return {size.width / 2 + (target.x - centre.x) * scale, size.height / 2 + (target.y - centre.y) * scale};
}

void MapView::placeView(AnnotationView& view, const Projection& current) const
{
    if (!view.annotation())
        return;
    Point tip = current.project(view.annotation()->coordinate());
    Rect frame = view.frame();
    // Puts the bottom centre on the coordinate: a 20 by 30 view with its tip at (100, 200) gets
    // its origin at (90, 170).
    view.setFrame(Rect(tip.x - frame.width() / 2, tip.y - frame.height(), frame.width(), frame.height()));
}

void MapView::selectAnnotation(const AnnotationPtr& annotation, Animated)
{
    if (annotation == m_selected)
        return;
    if (m_selected) {
        if (AnnotationView* old = viewForAnnotation(*m_selected))
            old->setSelected(false);
    }
    m_selected = annotation;
    if (!annotation)
        return;
    // An annotation outside the shown area has no view: it becomes the selected one, but the
    // delegate is not told.
    if (AnnotationView* view = viewForAnnotation(*annotation)) {
        view->setSelected(true);
        if (m_delegate)
            m_delegate->didSelectAnnotationView(*this, *view);
    }
    setNeedsDisplay();
}

void MapView::deselectAnnotation(Animated animated)
{
    selectAnnotation(nullptr, animated);
    // Needed here because selectAnnotation() returns before its own redraw request when given
    // null.
    setNeedsDisplay();
}

CoordinateRegion MapView::shownRegion() const
{
    Size size = bounds().size;
    // Before layout there is no shape to fit, and a zero size would give a zero scale to divide
    // by.
    if (size.width <= 0 || size.height <= 0)
        return m_region;
    // The scale at which the region's whole span fits; the other direction gets more.
    Point northWest = mercatorPoint({m_region.center.latitude + m_region.span.latitudeDelta / 2,
                                     m_region.center.longitude - m_region.span.longitudeDelta / 2});
    Point southEast = mercatorPoint({m_region.center.latitude - m_region.span.latitudeDelta / 2,
                                     m_region.center.longitude + m_region.span.longitudeDelta / 2});
    // The smaller scale lets both spans fit. Near the equator, 3.6 by 3.6 degrees in a 400 by 200
    // view gives about 40000 across and 20000 down; 20000 wins, and the width then shows 400 /
    // 20000 * 360 = 7.2 degrees.
    double scale = std::min(size.width / (southEast.x - northWest.x), size.height / (southEast.y - northWest.y));
    Point centre = mercatorPoint(m_region.center);
    auto top = mercatorCoordinate({centre.x, centre.y - size.height / 2 / scale});
    auto bottom = mercatorCoordinate({centre.x, centre.y + size.height / 2 / scale});
    double longitudeDelta = size.width / scale * 360;
    return {m_region.center, {top.latitude - bottom.latitude, longitudeDelta}};
}

Point MapView::pointForCoordinate(LocationCoordinate2D coordinate) const { return projection().project(coordinate); }

// Undoes Projection::project() with the same centre and scale: the offset from the middle of the
// view is divided by the scale and added to the Mercator centre.
LocationCoordinate2D MapView::coordinateForPoint(Point point) const
{
    Size size = bounds().size;
    CoordinateRegion shown = shownRegion();
    double scale = size.width / (shown.span.longitudeDelta / 360);
    Point centre = mercatorPoint(m_region.center);
    return mercatorCoordinate({centre.x + (point.x - size.width / 2) / scale, centre.y + (point.y - size.height / 2) / scale});
}

void MapView::panByPerson(Point translation)
{
    Size size = bounds().size;
    // The map follows the finger, so the centre moves the other way: a drag of 50 points to the
    // right centres what was 50 points left of the middle.
    auto newCentre = coordinateForPoint({size.width / 2 - translation.x, size.height / 2 - translation.y});
    changeRegion({newCentre, m_region.span}, Animated::no);
}

void MapView::zoomByPerson(double factor, Point anchor)
{
    // Written as a negation so that NaN is turned away along with zero and negative factors.
    if (!(factor > 0))
        return;
    // The coordinate under the anchor stays under it.
    auto anchored = coordinateForPoint(anchor);
    CoordinateSpan span{m_region.span.latitudeDelta / factor, m_region.span.longitudeDelta / factor};
    Point anchoredMercator = mercatorPoint(anchored);
    Point centre = mercatorPoint(m_region.center);
    // The centre's distance to the anchor shrinks by the factor: with the centre at 0.5, the
    // anchor at 0.6 and factor 2, the new centre is 0.6 - 0.1 / 2 = 0.55. This is done in
    // Mercator, where distances match points on the screen.
    Point newCentre{anchoredMercator.x + (centre.x - anchoredMercator.x) / factor,
                    anchoredMercator.y + (centre.y - anchoredMercator.y) / factor};
    changeRegion({mercatorCoordinate(newCentre), span}, Animated::no);
}

bool MapView::tapByPerson(Point point)
{
    // The topmost pin under the finger: the one added last.
    for (auto it = m_annotations.rbegin(); it != m_annotations.rend(); ++it) {
        // The user location is not in m_annotations, so a tap on its view selects nothing and ends
        // in the deselection below.
        AnnotationView* view = viewForAnnotation(**it);
        if (view && !view->isHidden() && view->frame().contains(point)) {
            selectAnnotation(*it, Animated::yes);
            return true;
        }
    }
    deselectAnnotation(Animated::yes);
    return false;
}

// A new size changes the scale but not the region, so views are placed again without counting a
// region change or telling the delegate of one.
void MapView::boundsDidChange() { refreshAnnotationViews(); }

}
