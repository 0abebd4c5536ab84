// The screens after login on the canvas, against a real zelvio-store: the side menu opens
// over the search screen by the bar button and by a drag that follows the pointer, and
// the profile shows its round photo. ZELVIO_SHELL_TEST_PNG_DIR=folder keeps the PNGs.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "accounts/UserProfileViewController.h"
#include "app/menu/MenuTableViewController.h"
#include "app/assembly/Navigation.h"
#include "shell/NavigationBar.h"
#include "support/StoreClientFixture.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "kit/Image.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/SideMenuContainer.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include "store/client/RecordStore.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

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

using MenuState = kit::SideMenuContainer::MenuState;

// The menu's background colour, matched with a small tolerance instead of exactly, as isWhite and
// isRed below also do for theirs.
bool isMenuColour(QRgb pixel) { return shelltest::isNear(pixel, 66, 193, 247, 5); }
bool isWhite(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }
// Loose bounds, because the red these tests look for has been through JPEG compression and scaling
// and need not come back as pure 255, 0, 0.
bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

// Members are built in the order they are declared: the server and its folder before the store
// that uses them, the scene before the canvas that draws it. The window reference and the scene
// are bound before the constructor body runs reset(), so the fixture relies on reset() keeping the
// same Window object.
class SideMenuRenderTest : public shelltest::WithQt, public ::testing::Test {
protected:
    // The account has to exist before the initial screen is made, since the kept login is what
    // carries the login screen on. The canvas gets the phone's size, which lets the tests use the
    // same numbers for points and for pixels of the rendered image.
    SideMenuRenderTest()
    {
        kit::Application::shared().reset();
        recordStore->configureStore(StoreClientFixture::configurationFor(server, dataFolder.path()));
        signUp();
        // The kept login makes the login screen move on into the side menu by itself.
        window.setRootViewController(makeInitialScreen(*recordStore));
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    // This body runs before any member is destroyed, so the application is reset while the store,
    // scene and canvas still exist.
    ~SideMenuRenderTest() override { kit::Application::shared().reset(); }

    // A method of its own because ASSERT macros need a function returning void and cannot stand in
    // a constructor. A failed one returns only from here; the constructor goes on, and GoogleTest
    // then skips the test body.
    void signUp()
    {
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername("ana");
        account->setPassword("secret");
        account->setEmail("ana@example.org");
        account->setField("name", store::FieldValue(std::string("Ana")));
        account->setField("surname", store::FieldValue(std::string("Puig")));
        // Plain red, so that the profile test can recognise the photo by colour alone.
        auto jpeg = kit::Image::solid(200, 200, kit::Color::pureRed())->jpegData(0.8);
        ASSERT_TRUE(jpeg);
        account->setField("image", store::makeStoredFile("image.jpg", std::move(*jpeg)));
        std::optional<base::Result<void>> done;
        // The answer comes through the callback while the main loop runs, so the loop is turned
        // instead of blocking. The outer optional says that an answer came, the Result inside it
        // whether the sign-up worked.
        recordStore->signUp(account, [&](base::Result<void> answer) { done = std::move(answer); });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        ASSERT_TRUE(*done) << done->error().message;
    }

    bool savePng(const QImage& image, const std::string& name) { return shelltest::savePng(image, name, dataFolder.path()); }

    // The cast to a reference throws std::bad_cast when the root is not the side menu, as when the
    // login screen has not moved on.
    kit::SideMenuContainer& container() { return dynamic_cast<kit::SideMenuContainer&>(*window.rootViewController()); }

    // The front screen's "Menu" button, where the canvas draws it.
    kit::Point menuButtonPoint()
    {
        kit::NavigationController& front = *container().frontNavigationController();
        shell::NavigationBar bar(front.navigationBar());
        kit::BarButtonItemPtr menu = front.topViewController()->navigationItem().leftBarButtonItems().at(0);
        // Probes the bar every 2 points along y = 42 until the hit item is the very object the
        // front screen holds. The bar's x is relative to the front, so the front's own offset is
        // added to get a window point. When nothing matches, the failure is recorded and the
        // origin is returned, so the calling test carries on.
        for (double x = 0; x < 120; x += 2) {
            auto item = bar.itemAt(QPointF(x, 42));
            if (item && item->item == menu)
                return {x + front.view().frame().x(), 42};
        }
        ADD_FAILURE() << "no menu button on the bar";
        return {};
    }

    // One mouse event at a time, so a test can look at the canvas in the middle of a drag.
    // `buttons` is what is held after the event, hence NoButton for a release; a move names no
    // button as its cause, as Qt has it.
    void press(kit::Point point, QEvent::Type type, Qt::MouseButtons buttons)
    {
        QPointF at = canvas.toWidget(point);
        QMouseEvent event(type, at, canvas.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    }

    testsupport::StoreServer server;
    testsupport::TemporaryFolder dataFolder;
    std::unique_ptr<store::RecordStore> recordStore = std::make_unique<store::RecordStore>();
    kit::Window& window = kit::Application::shared().window();
    kit::UserDriver user;
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(SideMenuRenderTest, TheMenuOpensOverTheSearchScreenByItsButtonAndADragFollowsThePointer)
{
    ASSERT_EQ(container().menuState(), MenuState::hidden);
    QImage closed = canvas.renderImage();
    EXPECT_TRUE(isWhite(closed.pixel(100, 300))) << "the search screen covers the menu";
    EXPECT_FALSE(isMenuColour(closed.pixel(10, 10)));

    shelltest::click(canvas, menuButtonPoint());
    ASSERT_EQ(container().menuState(), MenuState::shown);
    QImage open = canvas.renderImage();
    EXPECT_TRUE(savePng(open, "menu-open.png"));
    EXPECT_TRUE(isMenuColour(open.pixel(100, 300))) << "the menu in the strip the front left";
    EXPECT_TRUE(isWhite(open.pixel(320, 300))) << "the front moved aside, not gone";
    EXPECT_TRUE(isMenuColour(open.pixel(10, 10))) << "the status-bar strip in the menu colour";
    // Below the status bar: search, my events, shared with me, then the profile's row.
    QRectF profileRow(10, 20 + 3 * 50, 240, 50);
    EXPECT_GT(pixelsWhere(open, profileRow, isWhite), 20) << "\"Profile\" in white on its row";
    // Compared with a menu pixel on the same row, so the check needs no fixed shadow colour.
    EXPECT_LT(qGray(open.pixel(int(kit::SideMenuContainer::revealWidth) - 2, 400)), qGray(open.pixel(100, 400)))
        << "a shadow where the front lies over the menu";

    // Dragged half-way back, the front follows the pointer before it is let go.
    press({320, 400}, QEvent::MouseButtonPress, Qt::LeftButton);
    // 100 points to the left of the press. With the front's edge at 260 when open (twice the 130
    // of the next test's midpoint), it now lies at 160, between the pixels read at 140 and 180.
    press({220, 400}, QEvent::MouseMove, Qt::LeftButton);
    EXPECT_EQ(container().menuState(), MenuState::dragging);
    EXPECT_EQ(container().revealOffset(), kit::SideMenuContainer::revealWidth - 100);
    QImage dragging = canvas.renderImage();
    EXPECT_TRUE(isMenuColour(dragging.pixel(140, 300)));
    EXPECT_TRUE(isWhite(dragging.pixel(180, 300)));
    press({100, 400}, QEvent::MouseMove, Qt::LeftButton);
    press({100, 400}, QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(container().menuState(), MenuState::hidden);
    QImage settled = canvas.renderImage();
    EXPECT_TRUE(isWhite(settled.pixel(100, 300)));
    EXPECT_FALSE(isMenuColour(settled.pixel(10, 10))) << "the strip has no colour once the menu is gone";

    // Five moves of 40 points each, ending 200 to the right of the press.
    shelltest::drag(canvas, {40, 400}, {240, 400}, 5);
    EXPECT_EQ(container().menuState(), MenuState::shown) << "a drag to the right opens it again";
}

TEST_F(SideMenuRenderTest, WithAClockTheFrontSlidesToWhereTheKitPutItWhileADragFollowsAtOnce)
{
    // A clock the test sets by hand: time stands still between assignments, so each render shows
    // an exact moment of the slide.
    double now = 0;
    scene.setSlideClock([&] { return now; });
    (void)canvas.renderImage();
    container().toggleMenu();
    EXPECT_TRUE(isWhite(canvas.renderImage().pixel(100, 300))) << "the slide starts where the front was";
    EXPECT_TRUE(scene.isSliding());
    now = shell::Scene::slideMilliseconds / 2;
    QImage halfway = canvas.renderImage();
    EXPECT_TRUE(isMenuColour(halfway.pixel(100, 300)));
    EXPECT_TRUE(isWhite(halfway.pixel(140, 300))) << "half of the way, at 130 points";
    now = shell::Scene::slideMilliseconds * 2;
    // The time is past the end of the slide, and isSliding() is asked only after this render.
    QImage there = canvas.renderImage();
    EXPECT_TRUE(isMenuColour(there.pixel(250, 300)));
    EXPECT_FALSE(scene.isSliding());

    press({300, 400}, QEvent::MouseButtonPress, Qt::LeftButton);
    // The clock is not advanced here. The front's edge belongs at 260 - 100 = 160; had the drag
    // been animated, it would still be drawn at 260 and the pixel at 170 would show the menu.
    press({200, 400}, QEvent::MouseMove, Qt::LeftButton);
    QImage dragging = canvas.renderImage();
    EXPECT_TRUE(isMenuColour(dragging.pixel(150, 300)));
    EXPECT_TRUE(isWhite(dragging.pixel(170, 300))) << "the dragged front is drawn under the pointer at once";
    press({200, 400}, QEvent::MouseButtonRelease, Qt::NoButton);
}

TEST_F(SideMenuRenderTest, TheProfileChosenInTheMenuShowsItsRoundPhotoAndTheNames)
{
    shelltest::click(canvas, menuButtonPoint());
    shelltest::click(canvas, {120, 20 + 3 * 50 + 25});   // the fourth row, "Profile"
    auto* profile = dynamic_cast<UserProfileViewController*>(user.visibleScreen());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(container().menuState(), MenuState::hidden);
    // The photo arrives after the screen is shown, so the loop runs until the view has an image;
    // rendering sooner could miss it.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return profile->profileImageView->image() != nullptr; }, 20s));

    QImage image = canvas.renderImage();
    EXPECT_TRUE(savePng(image, "profile.png"));
    QRectF photo = onScreen(*profile->profileImageView);
    EXPECT_TRUE(isRed(image.pixel(photo.center().toPoint()))) << "the photo";
    // A point 4 in from both sides lies outside the circle for any photo wider than about 28
    // points: at 100 wide it is 46 * 1.41 = 65 from the centre, against a radius of 50. The
    // top-centre check below rules out a circle that is merely too small.
    EXPECT_FALSE(isRed(image.pixel(int(photo.left()) + 4, int(photo.top()) + 4))) << "its corners are cut round";
    EXPECT_FALSE(isRed(image.pixel(int(photo.right()) - 4, int(photo.bottom()) - 4)));
    EXPECT_TRUE(isRed(image.pixel(int(photo.center().x()), int(photo.top()) + 4))) << "the circle reaches the edge";
    EXPECT_GT(pixelsWhere(image, onScreen(*profile->nameLabel), isBlack), 20) << "the name beside the photo";
    EXPECT_GT(pixelsWhere(image, onScreen(*profile->surnameLabel), isBlack), 20);
    EXPECT_GT(pixelsWhere(image, onScreen(*profile->nameTextField), isBlack), 20) << "the name in its field";
}

}
