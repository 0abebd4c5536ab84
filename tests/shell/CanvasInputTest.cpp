// A person's clicks and keys on the canvas reach the kit's controls, alerts refuse what
// lies beneath them, and a busy indicator blocks everything.

#include "ShellTestSupport.h"

#include "kit/AlertController.h"
#include "kit/Button.h"
#include "kit/TextField.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Clicks and types on a canvas that holds one button and one text field, and checks what reaches
// them. The button's action raises a counter and the field keeps its text, so input that must be
// refused shows as a value that did not change. Keys go to whatever is being edited, so a test
// clicks a field before typing into it. The last test presents an alert over the same screen and
// works its field and buttons in the same way.
class CanvasInputTest : public shelltest::WithQt, public ::testing::Test {
protected:
    CanvasInputTest()
    {
        kit::Application::shared().reset();
        screen->setView(root);
        button->setTitle("Log in", kit::ControlState::normal);
        button->addAction(kit::ControlEvent::touchUpInside, [this] { ++taps; });
        root->addSubview(button);
        root->addSubview(field);
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        // Twice the phone's size: clicks must be mapped back to points.
        canvas.resize(750, 1334);
    }
    ~CanvasInputTest() override { kit::Application::shared().reset(); }

    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::shared_ptr<kit::Button> button = std::make_shared<kit::Button>(kit::Rect(100, 400, 175, 44));
    std::shared_ptr<kit::TextField> field = std::make_shared<kit::TextField>(kit::Rect(20, 200, 335, 40));
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
    int taps = 0;
};

TEST_F(CanvasInputTest, AClickOnAButtonRunsItsActionAndAClickBesideItDoesNot)
{
    // The button covers x 100 to 275 and y 400 to 444, so this is its centre.
    shelltest::click(canvas, {187, 422});
    EXPECT_EQ(taps, 1);
    // This click falls 16 points below the button and the next one 5 points to its left, and
    // neither may count.
    shelltest::click(canvas, {187, 460});
    shelltest::click(canvas, {95, 422});
    EXPECT_EQ(taps, 1);
}

TEST_F(CanvasInputTest, TypingReachesTheFieldThatWasClicked)
{
    // These keys are dropped and not kept for later: the text checked further down does not
    // contain them.
    shelltest::typeText(canvas, "lost");
    EXPECT_EQ(field->text(), "") << "no field is editing before the click";
    shelltest::click(canvas, {100, 220});
    ASSERT_TRUE(field->isEditing());
    // Backspace removes the "b" and leaves "ana " with its space, to which the accented letter is
    // added.
    shelltest::typeText(canvas, "ana b");
    shelltest::key(canvas, Qt::Key_Backspace);
    shelltest::typeText(canvas, "é");
    EXPECT_EQ(field->text(), "ana é");
    int returns = 0;
    // Return sends this event once and also ends the editing, so the field takes no more keys
    // afterwards.
    field->addAction(kit::ControlEvent::editingDidEndOnExit, [&] { ++returns; });
    shelltest::key(canvas, Qt::Key_Return, "\r");
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(field->isEditing());
}

TEST_F(CanvasInputTest, WhileTouchesAreIgnoredNoClickOrKeyGetsThrough)
{
    // The field is put into editing first. Otherwise the "x" below would be lost anyway and would
    // prove nothing about the block.
    shelltest::click(canvas, {100, 220});
    kit::Application::shared().beginIgnoringInteractionEvents();
    shelltest::click(canvas, {187, 422});
    shelltest::typeText(canvas, "x");
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(field->text(), "");
    // The same click counts once the block ends, and the count of 1 shows that the refused click
    // was not held back and delivered later.
    kit::Application::shared().endIgnoringInteractionEvents();
    shelltest::click(canvas, {187, 422});
    EXPECT_EQ(taps, 1);
}

TEST_F(CanvasInputTest, AnAlertIsDrawnOverTheScreenAndTakesTheClicks)
{
    // Taken before the alert exists, to compare with the image that has it.
    QImage before = canvas.renderImage();
    int resets = 0;
    auto alert = kit::AlertController::make("Reset password", "Enter your email address", kit::AlertControllerStyle::alert);
    alert->addTextField([](kit::TextField& email) { email.setPlaceholder("Email"); });
    // The order of adding decides the order of the panel's buttons, so this action is buttons()[0]
    // further down.
    alert->addAction(kit::AlertAction::make("Reset password", kit::AlertActionStyle::defaultStyle, [&] { ++resets; }));
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertActionStyle::cancel));
    screen->present(alert, kit::Animated::yes);
    // The alert is drawn and takes clicks only once it is presented, so the test waits for that
    // before it renders.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return screen->presentedViewController() == alert.get(); }, 2s));

    QImage image = canvas.renderImage();
    // The screen behind is dimmed; the panel in the middle is light, with dark title text.
    EXPECT_LT(qGray(image.pixel(10, 600)), 200);
    EXPECT_GT(qGray(image.pixel(187, 300)), 200);
    EXPECT_NE(image, before);

    shell::AlertPanel panel(*alert);
    ASSERT_EQ(panel.buttons().size(), 2u);
    // This is the centre of the "Log in" button, the same point that raises the count when no
    // alert is up.
    shelltest::click(canvas, {187, 422});
    EXPECT_EQ(taps, 0) << "the button under the dimmed screen is out of reach";

    // Typing into the alert's field, then its first action.
    kit::Rect emailFrame = alert->textFields()[0]->frame();
    shelltest::click(canvas, emailFrame.center());
    shelltest::typeText(canvas, "ana@example.org");
    EXPECT_EQ(alert->textFields()[0]->text(), "ana@example.org");
    QPointF reset = panel.buttons()[0].frame.center();
    shelltest::click(canvas, {reset.x(), reset.y()});
    // The handler's count is waited for, and by the time it has run the alert must already be
    // gone, which the next line checks without waiting.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return resets == 1; }, 2s));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

}
