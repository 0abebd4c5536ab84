// The search road on the canvas, against a real zelvio-store: the search form with a list
// picker in the keyboard's place, the result list with its rows' texts and the pictures
// that arrived, and the detail screen in both looks of its join button.
// ZELVIO_SHELL_TEST_PNG_DIR=folder keeps the rendered PNGs.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "events/discover/DiscoverFixture.h"
#include "events/discover/EventDetailViewController.h"

#include "shell/ImageCache.h"
#include "shell/QtConversions.h"
#include "shell/Scene.h"

#include "kit/ImageView.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using shelltest::pixelsWhere;
using shelltest::onScreen;

// Draws the search form, the result list and the event detail on a 375 by 667 canvas and counts
// pixels of an expected colour inside the rectangles the views take on screen. Each screen test
// brings a screen into the shared application's window, acts on it through canvas clicks and
// drags, runs the main loop until loaded data has arrived, then renders again and compares. An
// image shows only the moment it was rendered, so every step that changes the screen needs a new
// one. The last test needs no screen and checks the sizes and the number of copies the image cache
// keeps.
bool isDarkInk(QRgb pixel) { return qGray(pixel) < 110; }
bool near(QRgb pixel, int red, int green, int blue) { return shelltest::isNear(pixel, red, green, blue, 29); }

class DiscoverScreensRenderTest : public shelltest::WithQt, public discovertest::DiscoverFixture {
protected:
    // The literal places below rest on this size: 187 is about the middle of its width, and the
    // picker is measured over the full 375.
    DiscoverScreensRenderTest() { canvas.resize(375, 667); }

    bool savePng(const QImage& image, const std::string& name) { return shelltest::savePng(image, name, dataFolder.path()); }

    void click(const kit::View& view) { shelltest::click(canvas, view); }

    // Scene is built on window and canvas on scene. Members are initialised in the order they are
    // declared and destroyed in reverse, so this order has to stay.
    kit::Window& window = kit::Application::shared().window();
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(DiscoverScreensRenderTest, TheSearchFormShowsItsFieldsAndATownPickerInTheKeyboardsPlace)
{
    auto& search = showSearchScreen();
    QImage form = canvas.renderImage();
    EXPECT_TRUE(savePng(form, "search.png"));
    // A count above 30 of pixels darker than 235 shows that something is drawn in each field while
    // none is being edited; the placeholder in the message tells which field failed.
    for (kit::TextField* field : {search.categoryTextField, search.locationTextField, search.dateTextField})
        EXPECT_GT(pixelsWhere(form, onScreen(*field), [](QRgb p) { return qGray(p) < 235; }), 30)
            << field->placeholder().value_or("?");

    click(*search.locationTextField);
    ASSERT_TRUE(search.locationTextField->isEditing());
    // Empty when nothing stands in the keyboard's place, so it is asserted before it is
    // dereferenced.
    auto area = scene.inputArea();
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->inputView, search.locationPicker.get());
    QImage picking = canvas.renderImage();
    EXPECT_TRUE(savePng(picking, "search-town-picker.png"));
    // The origin comes from the scene, while the 375 by 216 size is fixed here and has to match
    // the input area the canvas draws.
    QRectF picker(area->inputOrigin.x, area->inputOrigin.y, 375, 216);
    EXPECT_GT(pixelsWhere(picking, picker, isDarkInk), 100) << "town names on the picker";
    // A click on the row below the middle settles the wheel there and writes the town.
    shelltest::click(canvas, {187, picker.center().y() + shell::Scene::pickerRowHeight});
    // The wheel rests on index 0 at first, so one row height below its middle lies index 1, the
    // second town.
    EXPECT_EQ(search.locationTextField->text(), search.locations.at(1));
}

TEST_F(DiscoverScreensRenderTest, TheResultListDrawsItsRowsAndThePicturesThatArrivedThenTheDetailInBothLooks)
{
    auto& other = otherPerson("organiser");
    // Red is saved first and dated an hour before blue. The checks below count on that order: row
    // 0 has to be red and row 1 blue.
    saveEvent({.title = "Red concert", .date = std::chrono::system_clock::now() + 1h, .photo = kit::Color::rgb(1, 0, 0)}, &other);
    saveEvent({.title = "Blue fair", .date = std::chrono::system_clock::now() + 2h, .photo = kit::Color::rgb(0, 0, 1)}, &other);
    auto& search = showSearchScreen();
    canvas.renderImage();
    click(*search.view().viewWithIdentifier("findButton"));
    ResultTableViewController* result = nullptr;
    // The visible screen is looked up again on each check, as the cast gives null until the result
    // list is on top. The size is tested before the two indexes are used, and both photos must be
    // there before the list is pulled down.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] {
        result = dynamic_cast<ResultTableViewController*>(user.visibleScreen());
        return result && result->events.size() == 2 && result->events[0]->image() && result->events[1]->image();
    }, 20s));
    // Pulled down at the top: the rows are drawn again, now with their pictures.
    shelltest::drag(canvas, {187, 100}, {187, 260}, 8);
    // The refresh has to be over once the drag is done, as the next line already takes the picture
    // that all the row checks use.
    ASSERT_FALSE(result->refreshControl()->isRefreshing());
    QImage list = canvas.renderImage();
    EXPECT_TRUE(savePng(list, "result-list.png"));
    result->tableView().layoutIfNeeded();
    // The static cast does not check the cell's type, so the table's rows must really be
    // ResultTableViewCell. A missing cell stays null through the cast and is caught by the
    // assertion below.
    auto first = std::static_pointer_cast<ResultTableViewCell>(result->tableView().cellForRow({0, 0}));
    auto second = std::static_pointer_cast<ResultTableViewCell>(result->tableView().cellForRow({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_GT(pixelsWhere(list, onScreen(*first->titleLabel), isDarkInk), 40) << "the first row's title";
    EXPECT_GT(pixelsWhere(list, onScreen(*second->locationLabel), isDarkInk), 20) << "the second row's place";
    QRectF redPicture = onScreen(*first->eventImageView);
    // Four fifths of the area has to be red, which leaves room for edges. A view of 64 by 48 has
    // 3072 pixels, and 0.8 of that is cut to 2457, so at least 2458 must match.
    EXPECT_GT(pixelsWhere(list, redPicture, [](QRgb p) { return near(p, 255, 0, 0); }), int(redPicture.width() * redPicture.height() * 0.8));
    QRectF bluePicture = onScreen(*second->eventImageView);
    EXPECT_GT(pixelsWhere(list, bluePicture, [](QRgb p) { return near(p, 0, 0, 255); }), int(bluePicture.width() * bluePicture.height() * 0.8));

    click(*first->titleLabel);
    EventDetailViewController* detail = nullptr;
    // It is not enough that the detail screen is on top: the wait also holds until its button
    // reads "Join", so the picture is not taken in an earlier state.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] {
        detail = dynamic_cast<EventDetailViewController*>(user.visibleScreen());
        return detail && detail->joinButton->title(kit::ControlState::normal) == "Join";
    }, 20s));
    QImage notJoined = canvas.renderImage();
    EXPECT_TRUE(savePng(notJoined, "detail-join.png"));
    QRectF button = onScreen(*detail->joinButton);
    // Takes 12 off the left and right and 4 off the top and bottom, so the button's rim does not
    // count. A button of 200 by 40 would leave 176 by 32.
    QRectF inside = button.adjusted(12, 4, -12, -4);
    auto green = [](QRgb p) { return near(p, 0, 128, 64); };
    // This red and the green above differ by 165 in red and 124 in green, far more than the 29
    // allowed in near, so no pixel counts as both.
    auto red = [](QRgb p) { return near(p, 165, 4, 7); };
    // The share is 0.6 here and not 0.8 as for the pictures, because the white title covers part
    // of the background.
    EXPECT_GT(pixelsWhere(notJoined, inside, green), int(inside.width() * inside.height() * 0.6)) << "\"Join\" on green";
    EXPECT_GT(pixelsWhere(notJoined, inside, [](QRgb p) { return qGray(p) > 230; }), 20) << "its white title";
    QRectF picture = onScreen(*detail->imageView);
    EXPECT_GT(pixelsWhere(notJoined, picture, [](QRgb p) { return near(p, 255, 0, 0); }), int(picture.width() * picture.height() * 0.8));
    EXPECT_GT(pixelsWhere(notJoined, onScreen(*detail->tableView), isDarkInk), 200) << "the five rows";

    click(*detail->joinButton);
    // The click alone does not change the look at once; the title is awaited, and only then is the
    // second picture taken.
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return detail->joinButton->title(kit::ControlState::normal) == "Not Join"; }, 20s));
    QImage joined = canvas.renderImage();
    EXPECT_TRUE(savePng(joined, "detail-not-join.png"));
    // The rectangle measured before the click is used again, so the button must keep its place and
    // size when its look changes.
    EXPECT_GT(pixelsWhere(joined, inside, red), int(inside.width() * inside.height() * 0.6)) << "\"Not Join\" on red";
    EXPECT_EQ(pixelsWhere(joined, inside, green), 0);
}

TEST_F(DiscoverScreensRenderTest, APictureThatArrivesAfterTheListIsDrawnShowsWithoutAnyInput)
{
    std::vector<EventPtr> hits;
    // The events are made in memory with their title as id and are never saved, so no download can
    // bring a picture before the test attaches one.
    for (const char* title : {"Red concert", "Blue fair"})
        hits.push_back(Event::make(title, title, "About it", nullptr, me->objectId(), std::chrono::system_clock::now() + 1h,
                                   "Music", std::string("Lleida"), std::nullopt, std::nullopt));
    auto result = makeResultScreen(*recordStore);
    // The screen gets its events before it is shown, in place of a search. The vector is copied
    // but its pointers lead to the same events, which is how a change through hits reaches the
    // row.
    result->events = hits;
    navigation = std::make_shared<kit::NavigationController>(result);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    QImage before = canvas.renderImage();
    auto second = std::static_pointer_cast<ResultTableViewCell>(result->tableView().cellForRow({0, 1}));
    ASSERT_TRUE(second);
    QRectF picture = onScreen(*second->eventImageView);
    auto blue = [](QRgb p) { return near(p, 0, 0, 255); };
    // The picture's place must hold no blue at first, or the count after the photo lands would
    // prove nothing.
    ASSERT_EQ(pixelsWhere(before, picture, blue), 0);

    // The second row's photo lands, as the store's download attaches it.
    hits[1]->setImage(kit::Image::solid(64, 48, kit::Color::rgb(0, 0, 1)));
    // Runs the work waiting on the main loop before the next render. There is no tap, drag or
    // reload in between, so the row has to take up the new photo by itself.
    kit::RunLoop::main().runPending();
    QImage after = canvas.renderImage();
    EXPECT_TRUE(savePng(after, "result-list-late-picture.png"));
    EXPECT_GT(pixelsWhere(after, picture, blue), int(picture.width() * picture.height() * 0.8));
}

TEST_F(DiscoverScreensRenderTest, ADescriptionOfFourHundredCharactersShowsWholeOnTheDetailWhichScrollsToItsEnd)
{
    std::string description;
    // Builds "jazz0 river1 river2 jazz3" and so on until at least 396 characters are there. The
    // cut to 396, which may split a word, and the four of " END" then give exactly 400.
    for (int word = 0; description.size() < 396; ++word)
        description += (word ? " " : "") + std::string(word % 3 ? "river" : "jazz") + std::to_string(word);
    description = description.substr(0, 396) + " END";
    ASSERT_EQ(description.size(), 400u);
    auto event = Event::make("e", "Jazz by the river", description, nullptr, me->objectId(),
                             std::chrono::system_clock::now() + 1h, "Music", std::string("Lleida"), std::nullopt, std::nullopt);
    auto detail = makeEventDetailScreen(*recordStore);
    detail->event = event;
    navigation = std::make_shared<kit::NavigationController>(detail);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    canvas.renderImage();

    kit::TableView& table = *detail->tableView;
    auto cell = std::static_pointer_cast<DetailRowCell>(table.cellForRow({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->valueLabel->text(), description);
    EXPECT_EQ(cell->valueLabel->numberOfLines(), 0);
    // Every line the canvas draws fits in the label, and the label in its row.
    QRectF drawn = QFontMetricsF(shell::toQFont(cell->valueLabel->font()))
                       .boundingRect(QRectF(0, 0, cell->valueLabel->frame().width(), 1e6), int(Qt::TextWordWrap),
                                     QString::fromStdString(description));
    // The drawn height is measured with Qt's own metrics at the label's width and with practically
    // endless room below. If it were greater than the label's frame, the last lines would be cut
    // off.
    EXPECT_LE(drawn.height(), cell->valueLabel->frame().height());
    // Keeps the check above from passing on a short text: the description has to take more than
    // four lines.
    EXPECT_GT(drawn.height(), 4 * QFontMetricsF(shell::toQFont(cell->valueLabel->font())).height()) << "it wraps";
    EXPECT_LE(cell->valueLabel->frame().height(), table.rectForRow({0, 1}).height());
    EXPECT_GT(table.contentSize().height, table.bounds().height()) << "longer than the window: it scrolls";

    // Dragged up to the end: the last row and the description's last line are on screen.
    shelltest::drag(canvas, {187, 560}, {187, 100}, 8);
    table.layoutIfNeeded();
    EXPECT_GT(table.contentOffset().y, 0);
    // Row 4 is the last of the five, and the assertion stops the test if the table has no cell for
    // it after the drag.
    auto date = table.cellForRow({0, 4});
    ASSERT_TRUE(date);
    QImage end = canvas.renderImage();
    EXPECT_TRUE(savePng(end, "detail-long-description.png"));
    EXPECT_GT(pixelsWhere(end, onScreen(*static_cast<DetailRowCell&>(*date).valueLabel), isDarkInk), 20) << "the date";
    QRectF shown = onScreen(*cell->valueLabel);
    // A band 28 high that starts 40 above the label's lower edge. With that edge at 500 it covers
    // 460 to 488, where the last line of text is expected.
    QRectF lastLine(shown.left(), shown.bottom() - 40, shown.width(), 28);
    EXPECT_GT(pixelsWhere(end, lastLine, isDarkInk), 10) << "the description's last line";
}

TEST(ImageCacheSizesTest, ACopyIsMadeAtTheDrawnSizeNeverLargerThanThePicture)
{
    shell::ImageCache cache;
    auto photo = kit::Image::solid(1000, 750, kit::Color::rgb(0, 1, 0));
    // The three requests ask for a smaller size, a larger one and none at all. The larger one is
    // held to the picture's own 1000 by 750, and without a size the full picture comes back.
    EXPECT_EQ(cache.get(photo, QSize(64, 48)).size(), QSize(64, 48));
    EXPECT_EQ(cache.get(photo, QSize(2000, 1500)).size(), QSize(1000, 750));
    EXPECT_EQ(cache.get(photo).size(), QSize(1000, 750));
    EXPECT_EQ(cache.size(), 1u) << "one copy per picture, at its latest size";
    // The point 5, 4 lies inside a copy of 10 by 8, whose last pixel is 9, 7.
    QRgb pixel = cache.get(photo, QSize(10, 8)).pixel(5, 4);
    EXPECT_TRUE(near(pixel, 0, 255, 0));
    photo.reset();
    auto other = kit::Image::solid(4, 4, kit::Color::white());
    cache.get(other);
    // The first picture's only reference in this test was given up above. The cache must not keep
    // that picture's copy beside the new one, or the size would be 2.
    EXPECT_EQ(cache.size(), 1u) << "a gone picture's copy is dropped";
}

}
