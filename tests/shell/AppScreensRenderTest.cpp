// The app's first screens on the canvas, against a real zelvio-store: the login screen and
// the sign-up form render their texts and fields, and clicks and keys on the canvas reach
// their fields and actions. ZELVIO_SHELL_TEST_PNG_DIR=folder keeps the rendered PNGs.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "accounts/LoginViewController.h"
#include "accounts/NewUserViewController.h"
#include "app/assembly/Navigation.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "kit/AlertController.h"
#include "kit/NavigationController.h"
#include "kit/TextField.h"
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

// Brightness must lie strictly between 120 and 235, with red and blue less than 12 apart, so white
// (255) and black (0) both fall outside. For example, (199, 199, 205) has brightness 199 and a
// difference of 6, and counts.
bool isGreyInk(QRgb pixel) { return qGray(pixel) < 235 && qGray(pixel) > 120 && std::abs(qRed(pixel) - qBlue(pixel)) < 12; }
// The limit on red keeps white out: its blue passes at 255, but so high a red does not.
bool isBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 140; }

// Gives each test its own store server, first screen and canvas. The application object is shared
// by the whole process, so it is reset before and after a test; the destructor's reset runs while
// the server, store and screens still exist, because members are destroyed only after its body.
class AppScreensRenderTest : public shelltest::WithQt, public ::testing::Test {
protected:
    AppScreensRenderTest()
    {
        // The window and scene members are bound to the shared application before this body runs,
        // so the fixture needs reset() to leave those objects in place.
        kit::Application::shared().reset();
        store::StoreConfiguration configuration;
        configuration.applicationIdentifier = testsupport::StoreServer::applicationId;
        configuration.clientKey = testsupport::StoreServer::clientKey;
        configuration.serverUrl = server.baseUrl() + "/";
        configuration.dataFolder = dataFolder.path();
        configuration.timeout = 20s;
        recordStore->configureStore(configuration);
        first = makeInitialScreen(*recordStore);
        window.setRootViewController(first);
        window.makeKeyAndVisible();
        // Fixed coordinates in the tests, such as pixel (5, 660) and the width 375, hold only for
        // this size.
        canvas.resize(375, 667);
    }
    ~AppScreensRenderTest() override { kit::Application::shared().reset(); }

    bool savePng(const QImage& image, const std::string& name) { return shelltest::savePng(image, name, dataFolder.path()); }

    // The cast is unchecked: call this only while the login screen is on top of the navigation
    // controller.
    LoginViewController& login() { return static_cast<LoginViewController&>(*first->topViewController()); }

    // Destruction runs in reverse order: canvas before scene, the hold on the screens before the
    // store, and the store before its folder and server. Keep that order when adding a member.
    testsupport::StoreServer server;
    testsupport::TemporaryFolder dataFolder;
    std::unique_ptr<store::RecordStore> recordStore = std::make_unique<store::RecordStore>();
    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<kit::NavigationController> first;
    kit::UserDriver user;
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(AppScreensRenderTest, TheLoginScreenShowsItsTitleFieldsAndButtonsAndTakesClicksAndKeys)
{
    QImage image = canvas.renderImage();
    EXPECT_TRUE(savePng(image, "login.png"));
    QRectF userField = onScreen(*login().userTextField);
    QRectF passwordField = onScreen(*login().passwordTextField);
    EXPECT_GT(pixelsWhere(image, userField, isGreyInk), 30) << "the user field's grey placeholder";
    EXPECT_GT(pixelsWhere(image, passwordField, isGreyInk), 30) << "the password field's grey placeholder";
    // Two points come off each side so that the field's edge is not counted as typed text.
    EXPECT_EQ(pixelsWhere(image, userField.adjusted(2, 2, -2, -2), isBlack), 0) << "no text typed yet";
    EXPECT_GT(pixelsWhere(image, QRectF(0, userField.top() - 100, 375, 90), isBlack), 100) << "the title above the fields";
    auto* logIn = login().view().viewWithIdentifier("loginButton");
    ASSERT_NE(logIn, nullptr);
    EXPECT_GT(pixelsWhere(image, onScreen(*logIn), isBlue), 30) << "\"Log in\" in the tint colour";

    shelltest::click(canvas, {userField.center().x(), userField.center().y()});
    shelltest::typeText(canvas, "ana");
    EXPECT_EQ(login().userTextField->text(), "ana");
    // `image` still shows the field before typing, so this check needs a new render.
    EXPECT_GT(pixelsWhere(canvas.renderImage(), userField.adjusted(2, 2, -2, -2), isBlack), 20) << "the typed name shows";

    // The password is empty: the screen says so in an alert drawn over it.
    QRectF button = onScreen(*logIn);
    shelltest::click(canvas, {button.center().x(), button.center().y()});
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() != nullptr; }, 5s));
    EXPECT_EQ(user.presentedAlert()->alertTitle(), "Authentication failed");
    QImage alert = canvas.renderImage();
    // The bottom left corner lies outside the alert's panel, so its brightness tells of the screen
    // behind.
    EXPECT_LT(qGray(alert.pixel(5, 660)), 200) << "the screen behind the alert is dimmed";
    // A second panel built from the same alert supplies the button's frame; clicking there works
    // because the canvas lays the alert out alike.
    shell::AlertPanel panel(*user.presentedAlert());
    ASSERT_EQ(panel.buttons().size(), 1u);
    QPointF ok = panel.buttons()[0].frame.center();
    shelltest::click(canvas, {ok.x(), ok.y()});
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() == nullptr; }, 5s));
}

TEST_F(AppScreensRenderTest, TheSignUpFormShowsEveryFieldAndItsBirthdayPickerAtTheBottom)
{
    canvas.renderImage();
    auto* newUser = login().view().viewWithIdentifier("newUserButton");
    ASSERT_NE(newUser, nullptr);
    QRectF button = onScreen(*newUser);
    shelltest::click(canvas, {button.center().x(), button.center().y()});
    NewUserViewController* form = nullptr;
    // `form` is set anew on each turn of the loop and stays null until the visible screen is the
    // sign-up form. The birthday field is part of the condition because it is dereferenced below.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] {
        form = dynamic_cast<NewUserViewController*>(user.visibleScreen());
        return form && form->isViewLoaded() && form->birthdayTextField;
    }, 5s));

    QImage image = canvas.renderImage();
    EXPECT_TRUE(savePng(image, "signup.png"));
    for (kit::TextField* field : {form->newNameTextField, form->newSurnameTextField, form->newUserTextField,
                                  form->newPasswordTextField, form->newEmailTextField, form->birthdayTextField}) {
        ASSERT_NE(field, nullptr);
        EXPECT_GT(pixelsWhere(image, onScreen(*field), isGreyInk), 30) << field->placeholder().value_or("?");
    }

    QRectF birthday = onScreen(*form->birthdayTextField);
    shelltest::click(canvas, {birthday.center().x(), birthday.center().y()});
    ASSERT_TRUE(form->birthdayTextField->isEditing());
    QImage picking = canvas.renderImage();
    EXPECT_EQ(qRed(picking.pixel(5, 660)), 209) << "the date picker in the keyboard's place";
}

}
