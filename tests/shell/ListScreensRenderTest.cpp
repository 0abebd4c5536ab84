// My events, the share screen and the events shared with me on the canvas (Qt's
// offscreen platform), against a real zelvio-store: both sections with their headers and
// a row swiped to show its action in its red, the users with round photos, and the shared
// list. ZELVIO_SHELL_TEST_PNG_DIR=folder keeps the rendered PNGs.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "events/mine/ListScreenFixture.h"

#include "app/assembly/Navigation.h"
#include "backend/RecordConversion.h"
#include "events/mine/SharedEventsViewController.h"
#include "events/mine/UserEventsInfoViewController.h"
#include "events/mine/UsersViewCell.h"
#include "events/mine/UsersViewController.h"

#include "kit/Image.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using shelltest::pixelsWhere;
using shelltest::onScreen;

// Signs people up at the store, lets them create, join and share events, and then draws the lists
// one of them sees. Each test shows a screen through that person's client, waits until rows and
// photos have loaded, and renders the canvas once the list is up to date. Colours are checked by
// predicates made here, which keep their colour and tolerance and are handed to the pixel count.
// Rows are also swiped on the canvas, after which a new image must show the action at their right
// end.
std::function<bool(QRgb)> near(int red, int green, int blue, int tolerance = 12)
{
    return [=](QRgb pixel) { return shelltest::isNear(pixel, red, green, blue, tolerance); };
}

// The limit keeps the section headers' title colour out: 109, 109, 114 has a grey value of 109 and
// is not counted as dark ink.
bool isDarkInk(QRgb pixel) { return qGray(pixel) < 100; }

class ListScreensRenderTest : public shelltest::WithQt, public ListScreenFixture {
protected:
    ListScreensRenderTest() { canvas.resize(375, 667); }

    bool savePng(const QImage& image, const std::string& name) { return shelltest::savePng(image, name, pngFolder.path()); }

    // Encodes a plain 200 by 200 picture for use as a person's photo. If the encoding yields
    // nothing, the result is empty bytes and not an error.
    static store::StoredFile::Bytes solidJpeg(kit::Color color)
    {
        auto jpeg = kit::Image::solid(200, 200, color)->jpegData(0.9);
        return jpeg ? *jpeg : store::StoredFile::Bytes{};
    }

    testsupport::TemporaryFolder pngFolder;
    shell::Scene scene{kit::Application::shared().window(), &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(ListScreensRenderTest, MyEventsDrawBothSectionsWithHeadersAndASwipedRowShowsItsActionInItsRed)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    // Ana joins Ben's event and creates one of her own, so each section gets exactly one row:
    // section 0 the joined event, section 1 the created one.
    join(ana, createEvent(ben, "Joined one"));
    createEvent(ana, "Created one");
    auto& screen = show(makeUserEventsInfoScreen(*ana.client));
    auto& table = screen.tableView();
    ASSERT_TRUE(waitFor([&] { return table.numberOfRows(0) == 1 && table.numberOfRows(1) == 1; }));

    QImage image = canvas.renderImage();
    EXPECT_TRUE(savePng(image, "my-events.png"));
    for (int section : {0, 1}) {
        QRectF header = onScreen(table, table.rectForHeader(section));
        // A header without height would leave nothing to count, so the test stops here with the
        // section's number.
        ASSERT_GT(header.height(), 0) << "section " << section << " has a header";
        // Half of the band is enough because the title is drawn on it. The tolerance of 3 holds
        // the background tightly, while the title's 40 also takes in the softer edges of its
        // letters.
        EXPECT_GT(pixelsWhere(image, header, near(247, 247, 247, 3)), int(header.width() * header.height() / 2))
            << "the header band of section " << section;
        EXPECT_GT(pixelsWhere(image, header, near(109, 109, 114, 40)), 20) << "its title";
        QRectF row = onScreen(table, table.rectForRow({section, 0}));
        EXPECT_GT(pixelsWhere(image, row, isDarkInk), 100) << "the row's texts in section " << section;
    }

    QRectF created = onScreen(table, table.rectForRow({1, 0}));
    // Starts 20 inside the row's right edge and goes 180 to the left at an even height.
    shelltest::drag(canvas, {created.right() - 20, created.center().y()}, {created.right() - 200, created.center().y()}, 4);
    ASSERT_EQ(table.swipedRow(), (kit::IndexPath{1, 0}));
    QImage swiped = canvas.renderImage();
    EXPECT_TRUE(savePng(swiped, "my-events-swiped.png"));
    // The action is expected in a strip of rowActionWidth at the right end of the row, over the
    // row's full height.
    QRectF action(created.right() - shell::TablePainter::rowActionWidth, created.top(), shell::TablePainter::rowActionWidth,
                  created.height());
    // 0.7126089, 0.09929945, 0.012609309 of 255.
    EXPECT_GT(pixelsWhere(swiped, action, near(182, 25, 3, 4)), int(action.width() * action.height() / 2))
        << "\"Delete\" on its red";
    EXPECT_GT(pixelsWhere(swiped, action, near(255, 255, 255, 30)), 10) << "its white title";
}

TEST_F(ListScreensRenderTest, TheUsersListDrawsRoundPhotosBesideNamesAndSurnames)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    // The green of 0.6 is 153 of 255, the value looked for below with a tolerance of 25, as JPEG
    // does not keep colours exactly.
    signUp("ben", "Ben", "Roca", solidJpeg(kit::Color::rgb(0, 0.6, 0)));
    auto screen = makeUsersScreen(*ana.client);
    screen->event = Event::make("id", "Castells", "", nullptr, ana.id(), {}, "Community", std::nullopt, std::nullopt,
                                std::nullopt);
    auto& shown = show(screen);
    // Two people have signed up but one row is awaited: Ana, who is looking, is not in her own
    // list. The row must be there before users()[0] is read.
    ASSERT_TRUE(waitForRows(*shown.tableView, 0, 1));
    ASSERT_TRUE(waitFor([&] { return shown.users()[0]->image() != nullptr; }));
    // The photo arrives after the row, so the list is pulled down to draw the row again with it.
    ASSERT_TRUE(user.pullToRefresh(*shown.tableView));

    QImage image = canvas.renderImage();
    EXPECT_TRUE(savePng(image, "users.png"));
    auto cell = std::static_pointer_cast<UsersViewCell>(shown.tableView->cellForRow({0, 0}));
    ASSERT_NE(cell, nullptr);
    QRectF photo = onScreen(*cell->imageUser);
    auto green = near(0, 153, 0, 25);
    // Takes 15 off each side to stay clear of the round edge. A view of 50 by 50 would leave 20 by
    // 20, so 400 pixels, of which more than 350 must be green.
    EXPECT_GT(pixelsWhere(image, photo.adjusted(15, 15, -15, -15), green), 350) << "the photo's middle";
    // Squares of 5 at two opposite corners lie outside the circle: in a view of 50 their inner
    // corner is about 28 from the middle, beyond the radius of 25.
    for (QRectF corner : {QRectF(photo.left(), photo.top(), 5, 5), QRectF(photo.right() - 5, photo.bottom() - 5, 5, 5)})
        EXPECT_EQ(pixelsWhere(image, corner, green), 0) << "clipped round at the corners";
    EXPECT_GT(pixelsWhere(image, onScreen(*cell->nameLabel), isDarkInk), 20) << "the name";
    EXPECT_GT(pixelsWhere(image, onScreen(*cell->surnameLabel), isDarkInk), 20) << "the surname";
    EXPECT_GT(pixelsWhere(image, onScreen(*shown.titleEventLabel), isDarkInk), 20) << "the event's title above the list";
}

TEST_F(ListScreensRenderTest, TheSharedListDrawsItsRowsAndTheirDeleteInItsOwnRed)
{
    Person& ana = signUp("ana", "Ana", "Puig");
    Person& ben = signUp("ben", "Ben", "Roca");
    // Ana owns both events and shares them with Ben, and the screen is opened with Ben's client,
    // so it shows what he received.
    share(ana, createEvent(ana, "Castells"), ben);
    share(ana, createEvent(ana, "Sardanes", 12, true), ben);
    auto& screen = show(makeSharedEventsScreen(*ben.client));
    auto& table = screen.tableView();
    ASSERT_TRUE(waitForRows(table, 0, 2));
    // Two rows were awaited just before, so both indexes exist here. The photos come later than
    // the rows and are awaited separately.
    ASSERT_TRUE(waitFor([&] { return screen.sharedEvents()[0]->image() && screen.sharedEvents()[1]->image(); }));
    ASSERT_TRUE(user.pullToRefresh(table));

    QImage image = canvas.renderImage();
    EXPECT_TRUE(savePng(image, "shared.png"));
    for (int row : {0, 1}) {
        QRectF rect = onScreen(table, table.rectForRow({0, row}));
        // The first 80 from the left are left out because the photo is there, and a dark photo
        // would otherwise count as text.
        EXPECT_GT(pixelsWhere(image, rect.adjusted(80, 0, 0, 0), isDarkInk), 100) << "row " << row << "'s texts";
        // The square runs from 10 to 70 within the row, 3600 pixels, and more than 1000 of them
        // must be darker than near white.
        EXPECT_GT(pixelsWhere(image, QRectF(rect.left() + 10, rect.top() + 10, 60, 60), [](QRgb p) { return qGray(p) < 240; }), 1000)
            << "row " << row << "'s photo";
    }
    QRectF first = onScreen(table, table.rectForRow({0, 0}));
    shelltest::drag(canvas, {first.right() - 20, first.center().y()}, {first.right() - 200, first.center().y()}, 4);
    QImage swiped = canvas.renderImage();
    QRectF action(first.right() - shell::TablePainter::rowActionWidth, first.top(), shell::TablePainter::rowActionWidth,
                  first.height());
    // This is not the red of the my events list: 182, 25, 3 is 8, 15 and 16 away from it, so with
    // a tolerance of 4 neither passes for the other.
    EXPECT_GT(pixelsWhere(swiped, action, near(190, 40, 19, 4)), int(action.width() * action.height() / 2))
        << "\"Delete\" on 190, 40, 19";
}

}
