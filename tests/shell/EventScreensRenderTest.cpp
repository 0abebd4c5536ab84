// The screens of creating an event and the events map on the canvas, offscreen: the form
// shows its chosen picture, the place search its suggestions, and the map draws the
// municipal outlines, the pins in their tint and an open callout, and follows drags and
// the wheel. Checked by pixels where it matters, not against golden images.
// ZELVIO_SHELL_TEST_PNG_DIR=folder keeps the rendered PNGs.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "app/assembly/EventNavigation.h"
#include "events/create/LocationViewController.h"
#include "events/create/NewEventViewController.h"
#include "events/discover/MapViewController.h"
#include "support/TestPaths.h"

#include "kit/ImageView.h"
#include "kit/NavigationController.h"
#include "kit/PhotoLibrary.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include "store/client/RecordStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace std::chrono_literals;

namespace {

using shelltest::pixelsWhere;
using shelltest::onScreen;
using shelltest::isBlack;

// Renders the new event form, the place search and the events map, and judges them by how many
// pixels of a colour fall within a view's rectangle on screen. The screens are put into the shared
// application's window inside a navigation controller, then driven either by the user driver,
// which acts on views, or by clicks, drags and wheel turns on the canvas. Pins and suggestions
// arrive through the main loop, so the tests wait for them before they render. The application
// outlives each test and is therefore reset on both sides of it.
bool near(QRgb pixel, int red, int green, int blue, int tolerance = 12)
{
    return shelltest::isNear(pixel, red, green, blue, tolerance);
}

// The tolerance of 6 is half the default, since this colour is also counted over the whole map,
// where nothing else may pass for it.
bool isPinColour(QRgb pixel) { return near(pixel, 130, 204, 243, 6); }
// Accepts a red from 121 to 214 that is at least 9 above the blue. So 180, 160, 150 counts, an
// even grey such as 180, 180, 180 does not, and neither does the pin's 130, 204, 243.
bool isOutline(QRgb pixel) { return qRed(pixel) < 215 && qRed(pixel) > 120 && qRed(pixel) > qBlue(pixel) + 8; }
// The id is derived from the title, "Jazz" giving "id-Jazz", so events that should differ need
// different titles.
EventPtr eventAt(const std::string& title, const std::string& location)
{
    return Event::make("id-" + title, title, "description", nullptr, "user", std::chrono::system_clock::now(), "Music",
                       location, std::nullopt, std::nullopt);
}

class EventScreensRenderTest : public shelltest::WithQt, public ::testing::Test {
protected:
    EventScreensRenderTest()
    {
        // The members are built before this body runs, so window and scene already refer to the
        // application's window. The reset must leave that window object in place.
        kit::Application::shared().reset();
        canvas.resize(375, 667);
    }
    ~EventScreensRenderTest() override { kit::Application::shared().reset(); }

    void show(std::shared_ptr<kit::ViewController> screen)
    {
        window.setRootViewController(std::make_shared<kit::NavigationController>(std::move(screen)));
        window.makeKeyAndVisible();
    }

    bool savePng(const QImage& image, const std::string& name) { return shelltest::savePng(image, name, pngFolder.path()); }

    // Shows the map with these events, declines the location question and waits until there is one
    // annotation per event. It returns a reference while its own pointer ends here, so the screen
    // lives only as long as the window's navigation controller holds it. A failed wait is reported
    // but does not stop the caller, as a fatal assertion cannot be used in a function that returns
    // a value.
    MapViewController& showMap(std::vector<EventPtr> events)
    {
        auto map = makeMapScreen();
        map->events = std::move(events);
        show(map);
        EXPECT_TRUE(user.answerLocationQuestion(false));
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return map->mapView->annotations().size() == map->events->size(); }, 10s));
        return *map;
    }

    testsupport::TemporaryFolder pngFolder;
    store::RecordStore recordStore;
    kit::Window& window = kit::Application::shared().window();
    kit::UserDriver user;
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(EventScreensRenderTest, TheMapDrawsOutlinesAndPinsInTheirTintAndOpensACallout)
{
    auto& map = showMap({eventAt("Jazz in Badia", "Badia del Vallès")});
    QImage image = canvas.renderImage();
    EXPECT_TRUE(savePng(image, "map.png"));
    QRectF mapArea = onScreen(*map.mapView);
    EXPECT_GT(pixelsWhere(image, mapArea, isOutline), 200) << "municipal outlines";
    const auto& pin = map.mapView->annotations().front();
    auto* pinView = map.mapView->viewForAnnotation(*pin);
    ASSERT_NE(pinView, nullptr);
    QRectF pinArea = onScreen(*pinView);
    EXPECT_GT(pixelsWhere(image, pinArea, isPinColour), 80) << "the pin in the callout colour";
    // An upper limit over the whole map, beside the lower one for the pin's own area, so the pin
    // test cannot pass because the map itself has that colour.
    EXPECT_LT(pixelsWhere(image, mapArea, isPinColour), 600) << "only the pin has that colour";

    QPointF tip(pinArea.center().x(), pinArea.center().y());
    shelltest::click(canvas, {tip.x(), tip.y()});
    EXPECT_EQ(map.mapView->selectedAnnotation(), pin);
    QImage callout = canvas.renderImage();
    EXPECT_TRUE(savePng(callout, "map-callout.png"));
    // A strip 75 high that starts 80 above the pin and ends 5 above it. With the pin's top at 300
    // it runs from 220 to 295, so the pin's own pixels are not taken for the callout's.
    QRectF above(mapArea.left(), pinArea.top() - 80, mapArea.width(), 75);
    // Half of a 50 by 50 square, so more than 1250 pixels.
    EXPECT_GT(pixelsWhere(callout, above, isPinColour), 50 * 50 / 2) << "the callout's image on its background";
    EXPECT_GT(pixelsWhere(callout, above, isBlack), 60) << "the callout's title";
    EXPECT_GT(pixelsWhere(callout, above, [](QRgb p) { return near(p, 255, 255, 255, 2); }), 500) << "the bubble";
}

TEST_F(EventScreensRenderTest, TheMapFollowsADragAndTheWheel)
{
    auto& map = showMap({eventAt("Jazz", "Gràcia, Barcelona")});
    canvas.renderImage();
    auto before = map.mapView->region();
    QRectF mapArea = onScreen(*map.mapView);
    kit::Point from{mapArea.center().x() + 40, mapArea.center().y() + 100};
    shelltest::drag(canvas, from, {from.x + 60, from.y}, 4);
    EXPECT_LT(map.mapView->region().center.longitude, before.center.longitude) << "dragging right shows the west";
    // The drag moves 60 to the right at the same height, so only the longitude may change.
    EXPECT_NEAR(map.mapView->region().center.latitude, before.center.latitude, 1e-6);
    // Read after the drag, so the wheel's effect is measured alone: one step of -1 has to divide
    // the span by wheelZoom.
    auto span = map.mapView->region().span.longitudeDelta;
    shelltest::wheel(canvas, from, -1);
    EXPECT_NEAR(map.mapView->region().span.longitudeDelta, span / shell::InputRouter::wheelZoom, 1e-9);
}

TEST_F(EventScreensRenderTest, TheFormShowsTheChosenPictureAndThePlaceSearchItsSuggestions)
{
    // The library holds a single photo, which is the one that index 0 picks further down.
    kit::Application::shared().setPhotoLibrary(
        std::make_shared<kit::PhotoLibrary>(std::vector{kit::Image::solid(640, 480, kit::Color::rgb(0.9, 0.1, 0.1))}));
    auto form = makeNewEventScreen(recordStore);
    show(form);
    ASSERT_TRUE(user.tap(*form->view().viewWithIdentifier("uploadButton")));
    ASSERT_TRUE(user.chooseAlertAction("Select image", "Library"));
    // The choice in the alert and the picked photo each leave work on the main loop, which has to
    // run before the next step relies on it.
    kit::RunLoop::main().runPending();
    ASSERT_TRUE(user.pickPhoto(0));
    kit::RunLoop::main().runPending();
    QImage image = canvas.renderImage();
    EXPECT_TRUE(savePng(image, "new-event.png"));
    QRectF picture = onScreen(*form->eventImageView);
    // 0.9 and 0.1 of 255 round to 230 and 26. The count leaves out a rim of 2 while the share is
    // taken of the full view: at 100 by 100, 9216 pixels are looked at and more than 8000 must
    // match.
    EXPECT_GT(pixelsWhere(image, picture.adjusted(2, 2, -2, -2), [](QRgb p) { return near(p, 230, 26, 26, 10); }),
              int(picture.width() * picture.height() * 0.8));

    ASSERT_TRUE(user.beginEditing(*form->locationTextField));
    // Editing the location field does not stay on the form but brings up the place search; the
    // cast gives null if another screen is on top.
    auto* search = dynamic_cast<LocationViewController*>(user.visibleScreen());
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(user.type(*search->searchBar, "gir"));
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !search->searchResults.empty(); }, 10s));
    QImage suggestions = canvas.renderImage();
    EXPECT_TRUE(savePng(suggestions, "place-search.png"));
    QRectF table = onScreen(*search->searchResultsTableView);
    // Only the top 56 of the table is counted, so the text has to be in the first row.
    EXPECT_GT(pixelsWhere(suggestions, QRectF(table.left(), table.top(), table.width(), 56), isBlack), 40)
        << "the first suggestion's title";
}

}
