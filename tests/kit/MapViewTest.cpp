/*
 * Exercises a map view: fitting a region around pins, converting between points and coordinates,
 * panning and zooming, recycling pin views, callouts, and the user's position. The tests set a
 * region first, because the visible area decides both the conversions and which annotations have a
 * view. They then act on the map directly as a person would and read back its region, views or
 * selection. The shared application is reset around each test, since the last one depends on its
 * location service.
 */
#include "kit/MapView.h"

#include "kit/Application.h"
#include "kit/PinAnnotationView.h"
#include "kit/RunLoop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

kit::AnnotationPtr pinAt(double latitude, double longitude)
{
    auto pin = std::make_shared<kit::PointAnnotation>();
    pin->setCoordinate({latitude, longitude});
    return pin;
}

class MapViewTest : public ::testing::Test {
protected:
    MapViewTest() { kit::Application::shared().reset(); }
    ~MapViewTest() override { kit::Application::shared().reset(); }

    // The size matters to the numbers below: its middle is (187.5, 301.5), and it is taller than
    // it is wide.
    kit::MapView map{kit::Rect(0, 0, 375, 603)};
};

TEST_F(MapViewTest, ShowAnnotationsAddsThemAndFitsTheRegionAroundThem)
{
    auto girona = pinAt(41.98, 2.82);
    auto tarragona = pinAt(41.12, 1.25);
    map.showAnnotations({girona, tarragona}, kit::Animated::no);
    EXPECT_EQ(map.annotations().size(), 2u);
    auto region = map.region();
    EXPECT_TRUE(region.contains(girona->coordinate()));
    EXPECT_TRUE(region.contains(tarragona->coordinate()));
    // The pins lie 2.82 - 1.25 = 1.57 degrees apart in longitude, so the limit leaves room for a
    // margin but not for a region that is far too wide.
    EXPECT_LT(region.span.longitudeDelta, 2.5);
    // This pin is already on the map, so the count stays at 2. A single point has no extent of its
    // own, and the region falls back to a span of 0.02 degrees around it.
    map.showAnnotations({girona}, kit::Animated::no);
    EXPECT_EQ(map.annotations().size(), 2u);
    EXPECT_EQ(map.region().center, girona->coordinate());
    EXPECT_DOUBLE_EQ(map.region().span.latitudeDelta, 0.02);
}

TEST_F(MapViewTest, PointsAndCoordinatesConvertBothWaysInMercator)
{
    map.setRegion({{41.392101, 2.162692}, {0.08, 0.08}}, kit::Animated::no);
    auto centre = map.pointForCoordinate({41.392101, 2.162692});
    EXPECT_NEAR(centre.x, 187.5, 1e-6);
    EXPECT_NEAR(centre.y, 301.5, 1e-6);
    // A point far from the middle also tests the scale and both axis directions, which the centre
    // alone would not.
    auto back = map.coordinateForPoint({10, 20});
    auto point = map.pointForCoordinate(back);
    EXPECT_NEAR(point.x, 10, 1e-6);
    EXPECT_NEAR(point.y, 20, 1e-6);
    // North is up.
    EXPECT_LT(map.pointForCoordinate({41.41, 2.162692}).y, centre.y);
    // The whole span is in view, the taller direction gets more.
    auto shown = map.shownRegion();
    // The width is the tighter side, so the longitude span fits it exactly while the extra height
    // shows more latitude than was asked for.
    EXPECT_NEAR(shown.span.longitudeDelta, 0.08, 1e-9);
    EXPECT_GT(shown.span.latitudeDelta, 0.08);
}

TEST_F(MapViewTest, DraggingAndZoomingMoveTheRegionAsTheFingersDo)
{
    map.setRegion({{41.39, 2.16}, {0.08, 0.08}}, kit::Animated::no);
    auto underFinger = map.coordinateForPoint({100, 100});
    // The content follows the finger: what lay at (100, 100) ends at (100 + 50, 100 - 30) = (150,
    // 70).
    map.panByPerson({50, -30});
    auto moved = map.pointForCoordinate(underFinger);
    EXPECT_NEAR(moved.x, 150, 1e-6);
    EXPECT_NEAR(moved.y, 70, 1e-6);
    auto anchored = map.coordinateForPoint({300, 400});
    // A factor of 2 halves the span from 0.08 to 0.04, and the coordinate under the anchor point
    // keeps its place on screen instead of the map's centre doing so.
    map.zoomByPerson(2, {300, 400});
    EXPECT_NEAR(map.region().span.longitudeDelta, 0.04, 1e-12);
    auto stays = map.pointForCoordinate(anchored);
    EXPECT_NEAR(stays.x, 300, 1e-6);
    EXPECT_NEAR(stays.y, 400, 1e-6);
}

// Tries the reuse queue before making a pin view, and counts the views it makes, so a test can
// tell a recycled view from a new one. For the user's own position it returns null and supplies no
// view.
class ReusingDelegate : public kit::MapViewDelegate {
public:
    kit::AnnotationViewPtr viewForAnnotation(kit::MapView& map, const kit::AnnotationPtr& annotation) override
    {
        ++asked;
        if (annotation->isUserLocation())
            return nullptr;
        if (auto reused = map.dequeueReusableAnnotationView("pin"))
            return reused;
        ++made;
        return std::make_shared<kit::PinAnnotationView>(annotation, "pin");
    }
    int asked = 0;
    int made = 0;
};

TEST_F(MapViewTest, ViewsLeaveWithTheirAnnotationsAndAreReused)
{
    ReusingDelegate delegate;
    map.setDelegate(&delegate);
    auto barcelona = pinAt(41.39, 2.16);
    auto girona = pinAt(41.98, 2.82);
    map.setRegion({barcelona->coordinate(), {0.05, 0.05}}, kit::Animated::no);
    map.addAnnotations({barcelona, girona});
    auto* first = map.viewForAnnotation(*barcelona);
    ASSERT_NE(first, nullptr);
    // Girona lies 0.59 degrees further north, well outside a span of 0.05, and an annotation out
    // of sight has no view.
    EXPECT_EQ(map.viewForAnnotation(*girona), nullptr);
    // The view's bottom centre is the pin's point.
    auto tip = map.pointForCoordinate(barcelona->coordinate());
    EXPECT_DOUBLE_EQ(first->frame().maxY(), tip.y);
    EXPECT_DOUBLE_EQ(first->frame().center().x, tip.x);
    // Moving away frees Barcelona's view before Girona asks for one, so the same object comes
    // back: one view made in all, and none left in the queue.
    map.setRegion({girona->coordinate(), {0.05, 0.05}}, kit::Animated::no);
    EXPECT_EQ(map.viewForAnnotation(*girona), first);
    EXPECT_EQ(delegate.made, 1);
    EXPECT_EQ(map.reuseQueueSize("pin"), 0u);
    map.removeAnnotation(girona);
    EXPECT_EQ(map.reuseQueueSize("pin"), 1u);
}

TEST_F(MapViewTest, ATapOnAPinOpensItsCalloutAndATapBesideClosesIt)
{
    auto pin = pinAt(41.39, 2.16);
    map.showAnnotations({pin}, kit::Animated::no);
    auto* view = map.viewForAnnotation(*pin);
    ASSERT_NE(view, nullptr);
    // Permission to show a callout has to be given before the tap.
    view->setCanShowCallout(true);
    EXPECT_TRUE(map.tapByPerson(view->frame().center()));
    EXPECT_EQ(map.selectedAnnotation(), pin);
    EXPECT_TRUE(view->isCalloutShown());
    // The pin sits at the map's centre, so the corner hits nothing; the tap reports false yet
    // still clears the selection.
    EXPECT_FALSE(map.tapByPerson({5, 5}));
    EXPECT_EQ(map.selectedAnnotation(), nullptr);
    EXPECT_FALSE(view->isCalloutShown());
}

TEST_F(MapViewTest, TheUserLocationShowsOnlyWithPermission)
{
    auto& service = kit::Application::shared().locationService();
    map.setShowsUserLocation(true);
    kit::RunLoop::main().runPending();
    EXPECT_FALSE(map.isUserLocationVisible());
    service.requestWhenInUseAuthorization();
    service.answerAuthorizationRequest(true);
    // The position arrives later through the run loop, so the test waits for it with a time limit.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return map.isUserLocationVisible(); }, 5s));
    EXPECT_EQ(map.userLocation()->coordinate(), kit::LocationService::defaultPlace);
    map.setShowsUserLocation(false);
    EXPECT_FALSE(map.isUserLocationVisible());
}

}
