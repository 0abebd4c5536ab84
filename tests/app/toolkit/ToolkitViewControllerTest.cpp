/*
 * Exercises the behaviour that forms inherit from ToolkitViewController: the busy indicator that
 * freezes touches, the alert with a single OK, and dismissing the keyboard. A login-like form is
 * shown in the application's window and operated through a UserDriver, with a tap counter on its
 * button revealing whether touches get through. Starts and stops of the indicator must balance,
 * because the application counts them. The return key handling of the shared text field delegate
 * and the status bar view are covered as well.
 */
#include "app/toolkit/FormTextFieldDelegate.h"
#include "app/toolkit/StatusBarView.h"
#include "app/toolkit/ToolkitViewController.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "kit/Button.h"
#include "base/Log.h"
#include "kit/RunLoop.h"
#include "kit/TextField.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// A form as the login screen has it: two fields, a button, and the shared return key.
class FormScreen : public ToolkitViewController, public FormTextFieldDelegate {
public:
    // Chooses whether viewDidLoad installs the tap recogniser, so one form serves the tests with
    // it and without it.
    enum class TapAround { dismissesKeyboard, doesNothing };
    explicit FormScreen(TapAround tapAround) : m_tapAround(tapAround) {}

    // These pointers do not own their views. They are null until viewDidLoad has run and then rely
    // on the view hierarchy to keep the controls alive.
    kit::TextField* emailTextField = nullptr;
    kit::TextField* passwordTextField = nullptr;
    kit::Button* loginButton = nullptr;
    int loginTaps = 0;

protected:
    void viewDidLoad() override
    {
        emailTextField = addField(kit::Rect(20, 100, 335, 40));
        passwordTextField = addField(kit::Rect(20, 150, 335, 40));
        auto button = std::make_shared<kit::Button>(kit::Rect(20, 220, 335, 40));
        button->addAction(kit::ControlEvent::touchUpInside, [this] { ++loginTaps; });
        loginButton = button.get();
        view().addSubview(button);
        if (m_tapAround == TapAround::dismissesKeyboard)
            hideKeyboardWhenTappingAround();
    }

private:
    kit::TextField* addField(kit::Rect frame)
    {
        auto field = std::make_shared<kit::TextField>(frame);
        // The form is its own delegate, so the return key reaches the handling inherited from
        // FormTextFieldDelegate.
        field->setDelegate(this);
        view().addSubview(field);
        return field.get();
    }

    TapAround m_tapAround;
};

// A field that would rather keep the keyboard: only a forced end of editing takes it.
class ClingingDelegate : public kit::TextFieldDelegate {
public:
    // Refuses an ordinary request to end editing, so a field with this delegate shows whether the
    // keyboard was taken by force.
    bool textFieldShouldEndEditing(kit::TextField&) override { return false; }
};

class ToolkitViewControllerTest : public testing::Test {
protected:
    void SetUp() override { show(FormScreen::TapAround::dismissesKeyboard); }
    void TearDown() override { kit::Application::shared().reset(); }

    void show(FormScreen::TapAround tapAround)
    {
        // A test may call show again after SetUp has done so; the reset drops the earlier screen
        // and state before the new form goes in.
        kit::Application::shared().reset();
        screen = std::make_shared<FormScreen>(tapAround);
        kit::Application::shared().window().setRootViewController(screen);
        kit::Application::shared().window().makeKeyAndVisible();
    }

    std::shared_ptr<FormScreen> screen;
    kit::UserDriver user;
};

TEST_F(ToolkitViewControllerTest, TheBusyIndicatorSpinsGrayInTheMiddleOfTheScreen)
{
    EXPECT_EQ(screen->activityIndicator(), nullptr);
    screen->startActivityIndicator();

    kit::ActivityIndicatorView* indicator = screen->activityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->superview(), &screen->view());
    EXPECT_EQ(indicator->frame().size, (kit::Size{50, 50}));
    // The middle of a 375 by 667 screen, that is (187.5, 333.5).
    EXPECT_EQ(indicator->center(), (kit::Point{375.0 / 2, 667.0 / 2}));
    EXPECT_EQ(indicator->activityIndicatorViewStyle(), kit::ActivityIndicatorViewStyle::gray);
    EXPECT_TRUE(indicator->hidesWhenStopped());
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_TRUE(indicator->isVisible());
    // The freeze covers the whole application, not just this screen's view.
    EXPECT_TRUE(kit::Application::shared().isIgnoringInteractionEvents());

    screen->stopActivityIndicator();
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_EQ(indicator->superview(), &screen->view()) << "a stopped indicator stays in the view";
}

TEST_F(ToolkitViewControllerTest, TwoStartsAndOneStopStillFreezeTheScreenAndTheSecondStopReleasesIt)
{
    // Two starts bring the count to two and the first stop leaves it at one, so touches are still
    // ignored; the second stop brings it to zero.
    screen->startActivityIndicator();
    screen->startActivityIndicator();
    screen->stopActivityIndicator();

    auto refused = user.tap(*screen->loginButton);
    ASSERT_FALSE(refused);
    // The reason matters: a tap can also be refused because something covers the button, which
    // would not prove the freeze.
    EXPECT_EQ(refused.error().reason, "ignoring_touches");
    EXPECT_EQ(screen->loginTaps, 0);

    screen->stopActivityIndicator();
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    ASSERT_TRUE(user.tap(*screen->loginButton));
    EXPECT_EQ(screen->loginTaps, 1);
}

TEST_F(ToolkitViewControllerTest, EachStartMakesANewIndicatorAndTheOldOneStaysStoppedInTheView)
{
    screen->startActivityIndicator();
    // This pointer can still be used after the second start, because a stopped indicator is left
    // in the view instead of being removed.
    kit::ActivityIndicatorView* first = screen->activityIndicator();
    screen->stopActivityIndicator();
    screen->startActivityIndicator();
    kit::ActivityIndicatorView* second = screen->activityIndicator();

    ASSERT_NE(first, second);
    EXPECT_EQ(first->superview(), &screen->view());
    EXPECT_FALSE(first->isAnimating());
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(second->isAnimating());

    screen->stopActivityIndicator();
    EXPECT_FALSE(second->isAnimating());
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
}

TEST_F(ToolkitViewControllerTest, AStopWithoutAStartBreaksTheContractAndLetsNothingThrough)
{
    // In this style GoogleTest runs the death test in a newly started copy of the test program
    // instead of continuing directly from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Has to exist before the stop below, or the message logged by a release build would be
    // missed.
    base::LogCapture capture;
    // In a debug build the statement must die with this message, in a child process, so this one
    // goes on unchanged. With NDEBUG it simply runs here, and the log is checked instead.
    EXPECT_DEBUG_DEATH(screen->stopActivityIndicator(), "stopActivityIndicator without a startActivityIndicator");
#ifdef NDEBUG
    EXPECT_TRUE(capture.contains("Error: stopActivityIndicator without a startActivityIndicator before it"));
#endif
    // Whatever the build, the application's count was not touched: one start still freezes.
    screen->startActivityIndicator();
    // Had the unmatched stop lowered the count, one start would no longer freeze the screen and
    // this tap would succeed.
    EXPECT_FALSE(user.tap(*screen->loginButton));
    screen->stopActivityIndicator();
    EXPECT_TRUE(user.tap(*screen->loginButton));
}

TEST_F(ToolkitViewControllerTest, TheAlertHasOneOkThatOnlyClosesIt)
{
    screen->createAlert("Login Error", "Invalid username/password.");
    // The main loop is run until the alert is up, for at most five seconds, so the test does not
    // depend on it being there as soon as createAlert returns.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() != nullptr; }, 5s));

    kit::AlertController* alert = user.presentedAlert();
    EXPECT_EQ(alert->preferredStyle(), kit::AlertControllerStyle::alert);
    EXPECT_EQ(alert->alertTitle(), "Login Error");
    EXPECT_EQ(alert->message(), "Invalid username/password.");
    EXPECT_THAT(alert->actionTitles(), ElementsAre("OK"));
    EXPECT_EQ(alert->actions()[0]->style(), kit::AlertActionStyle::defaultStyle);
    EXPECT_FALSE(user.tap(*screen->loginButton)) << "the alert covers the form";

    ASSERT_TRUE(user.chooseAlertAction("OK"));
    // Closing is waited for in the same way, since the button stays covered until the alert has
    // gone.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() == nullptr; }, 5s));
    EXPECT_EQ(user.visibleScreen(), screen.get());
    ASSERT_TRUE(user.tap(*screen->loginButton));
    EXPECT_EQ(screen->loginTaps, 1) << "OK does nothing but close";

    // A second alert shows that closing the first one left nothing behind that blocks another.
    screen->createAlert("Error", "Again");
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() != nullptr; }, 5s));
    EXPECT_EQ(user.presentedAlert()->message(), "Again") << "a closed alert leaves room for the next";
}

TEST_F(ToolkitViewControllerTest, TappingAroundTakesTheKeyboardAwayEvenFromAFieldThatClings)
{
    ClingingDelegate clinging;
    // Replaces the form's own delegate on this field only, so an ordinary resign would be refused.
    screen->passwordTextField->setDelegate(&clinging);
    ASSERT_TRUE(user.type(*screen->passwordTextField, "secret"));
    ASSERT_TRUE(screen->passwordTextField->isFirstResponder());

    ASSERT_TRUE(user.tapBackground(screen->view()));
    EXPECT_FALSE(screen->passwordTextField->isFirstResponder());
    EXPECT_FALSE(screen->passwordTextField->isEditing());
    // Taking the keyboard by force ends editing but must not lose what was typed.
    EXPECT_EQ(screen->passwordTextField->text(), "secret");
}

TEST_F(ToolkitViewControllerTest, WithoutTheTapRecogniserTappingAroundKeepsTheKeyboard)
{
    // Replaces the form from SetUp, which had the recogniser, with one that lacks it.
    show(FormScreen::TapAround::doesNothing);
    ASSERT_TRUE(user.beginEditing(*screen->emailTextField));
    // The driver reports failure because nothing in the view takes the tap.
    EXPECT_FALSE(user.tapBackground(screen->view()));
    EXPECT_TRUE(screen->emailTextField->isFirstResponder());

    // Dismissing works when called directly, so it is only the recogniser that this form lacks.
    screen->dismissKeyboard();
    EXPECT_FALSE(screen->emailTextField->isFirstResponder());
}

TEST_F(ToolkitViewControllerTest, TheReturnKeyGivesUpTheKeyboardAndIsAccepted)
{
    ASSERT_TRUE(user.type(*screen->emailTextField, "ana@example.org"));
    // Nothing listens to the end-on-exit event: only the shared delegate can resign it.
    EXPECT_TRUE(screen->emailTextField->pressReturn());
    EXPECT_FALSE(screen->emailTextField->isFirstResponder());
    EXPECT_EQ(screen->emailTextField->text(), "ana@example.org");

    // The second field goes through the driver's return key, where the first used the field's own
    // method; both must end with no first responder.
    ASSERT_TRUE(user.beginEditing(*screen->passwordTextField));
    ASSERT_TRUE(user.pressReturn(*screen->passwordTextField));
    EXPECT_EQ(kit::View::firstResponder(), nullptr);
}

TEST(StatusBarViewTest, IsTheViewTheApplicationKeepsBehindTheStatusBar)
{
    kit::Application::shared().reset();
    kit::View* bar = statusBarView();
    // Addresses are compared, so a view that merely looks the same would fail; the colour set next
    // must then show through the application too.
    ASSERT_EQ(bar, &kit::Application::shared().statusBarView());
    bar->setBackgroundColor(kit::Color::white());
    EXPECT_EQ(kit::Application::shared().statusBarView().backgroundColor(), kit::Color::white());
    kit::Application::shared().reset();
}

}
