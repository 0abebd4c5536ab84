// Alerts on the canvas read whole and answer the keyboard: a long title and message wrap
// inside the panel (a word longer than a line breaks too) and the panel grows to hold
// them; Enter chooses the one action that does not cancel, Escape the cancel action, and
// Escape closes an action sheet that has none, and an alert whose only action is "OK"; two
// actions whose titles do not fit side by side are stacked.

#include "ShellTestSupport.h"

#include "shell/AlertPanel.h"
#include "shell/QtConversions.h"

#include "kit/AlertController.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Presents alerts over one plain view and sends keys to the canvas. A test calls show(), presses a
// key, waits with closed() and then reads `chosen`, which holds the titles of the actions that
// ran, in order.
class CanvasAlertTest : public shelltest::WithQt, public ::testing::Test {
protected:
    CanvasAlertTest()
    {
        kit::Application::shared().reset();
        screen->setView(root);
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    // The actions' handlers capture the fixture, so the application is reset here while `chosen`
    // and the screen still exist.
    ~CanvasAlertTest() override { kit::Application::shared().reset(); }

    // Presents an alert titled "Login Error" and returns once the screen reports it as presented.
    // Each action's handler keeps its own copy of the title, since the loop variable is gone when
    // the handler runs.
    std::shared_ptr<kit::AlertController> show(std::optional<std::string> message, kit::AlertControllerStyle style,
                                               std::vector<std::pair<std::string, kit::AlertActionStyle>> actions)
    {
        auto alert = kit::AlertController::make("Login Error", std::move(message), style);
        for (auto& [title, actionStyle] : actions)
            alert->addAction(kit::AlertAction::make(title, actionStyle, [this, title] { chosen.push_back(title); }));
        screen->present(alert, kit::Animated::yes);
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return screen->presentedViewController() == alert.get(); }, 2s));
        return alert;
    }

    // Turns the run loop until the alert has gone and returns false if that takes longer than two
    // seconds. A test waits for it before showing the next alert from the same screen.
    bool closed() { return kit::RunLoop::main().runUntil([&] { return screen->presentedViewController() == nullptr; }, 2s); }

    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<kit::ViewController> screen = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
    std::vector<std::string> chosen;
};

TEST_F(CanvasAlertTest, ALongMessageWrapsInsideThePanelAndThePanelGrowsToHoldIt)
{
    // The long run of letters has no space to break at, so the message fits only if the wrapping
    // can also split inside a word.
    std::string message = "The store could not be reached at https://events.example.org/api/v1/sessions/"
                          "averyveryveryverylongaddressthatnolinecanhold; check the connection and try again.";
    auto alert = show(message, kit::AlertControllerStyle::alert, {{"OK", kit::AlertActionStyle::defaultStyle}});
    // The panel's geometry is computed from the alert alone, yet it is used below as image
    // coordinates; that holds because the canvas has the screen's size of 375 by 667.
    shell::AlertPanel panel(*alert);
    QRectF box = panel.panels().front();
    QRectF text = panel.messageRect();
    EXPECT_GT(text.height(), 3 * 13) << "several lines";
    EXPECT_TRUE(box.contains(text)) << "the panel holds the whole message";
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), 667);

    // No ink of the message falls outside the panel: nothing runs past its edges.
    QImage image = canvas.renderImage();
    // Each row of the message is sampled 2 and 6 points outside the panel's left and right edges.
    // The dimmed screen there stays brighter than 60, while black letters running over the edge
    // would be darker.
    for (int y = int(text.top()); y < int(text.bottom()); ++y) {
        for (int x : {int(box.left()) - 6, int(box.left()) - 2, int(box.right()) + 2, int(box.right()) + 6})
            EXPECT_GT(qGray(image.pixel(x, y)), 60) << x << "," << y;
    }
}

TEST_F(CanvasAlertTest, EnterChoosesTheDefaultActionAndEscapeTheCancelOne)
{
    // "Delete" is destructive, not of the default style, and Enter still picks it as the one
    // action that does not cancel.
    show("Sure?", kit::AlertControllerStyle::alert, {{"Cancel", kit::AlertActionStyle::cancel}, {"Delete", kit::AlertActionStyle::destructive}});
    shelltest::key(canvas, Qt::Key_Return, "\r");
    ASSERT_TRUE(closed());
    show("Sure?", kit::AlertControllerStyle::alert, {{"Cancel", kit::AlertActionStyle::cancel}, {"Delete", kit::AlertActionStyle::destructive}});
    shelltest::key(canvas, Qt::Key_Escape);
    ASSERT_TRUE(closed());
    // With nothing but a cancel action, Enter chooses that one.
    show(std::nullopt, kit::AlertControllerStyle::alert, {{"OK", kit::AlertActionStyle::cancel}});
    shelltest::key(canvas, Qt::Key_Enter, "\r");
    ASSERT_TRUE(closed());
    // A handler may run after its alert has closed, so the loop turns until all three titles are
    // in before their order is compared.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return chosen.size() == 3; }, 2s));
    EXPECT_EQ(chosen, (std::vector<std::string>{"Delete", "Cancel", "OK"}));
}

TEST_F(CanvasAlertTest, EnterLeavesAChoiceOfSeveralAloneAndEscapeClosesAnActionSheet)
{
    auto sheet = show("Photo", kit::AlertControllerStyle::actionSheet,
                      {{"Library", kit::AlertActionStyle::defaultStyle}, {"Photo", kit::AlertActionStyle::defaultStyle}});
    shelltest::key(canvas, Qt::Key_Return, "\r");
    // Both actions are of the default style, so Enter has no single candidate: the sheet stays and
    // the canvas shows a refusal.
    EXPECT_EQ(screen->presentedViewController(), sheet.get()) << "Enter does not guess between two choices";
    EXPECT_TRUE(canvas.isShowingRefusal());
    shelltest::key(canvas, Qt::Key_Escape);
    EXPECT_TRUE(closed());
    // Without a cancel action, Escape closes the sheet and runs no handler.
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CanvasAlertTest, EscapeClosesAnAlertWhoseOnlyActionIsOK)
{
    // The action has the default style, not cancel. Escape still runs its handler here, unlike in
    // the action sheet, which closes without a choice.
    show("Invalid username and password. Try again.", kit::AlertControllerStyle::alert, {{"OK", kit::AlertActionStyle::defaultStyle}});
    shelltest::key(canvas, Qt::Key_Escape);
    ASSERT_TRUE(closed());
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return chosen.size() == 1; }, 2s));
    EXPECT_EQ(chosen.front(), "OK");
}

TEST_F(CanvasAlertTest, TwoActionsTooLongForHalfThePanelAreStackedAndEveryTitleStaysInside)
{
    auto alert = show("Sure?", kit::AlertControllerStyle::alert,
                      {{"Keep it for now", kit::AlertActionStyle::cancel}, {"Delete for everyone", kit::AlertActionStyle::destructive}});
    shell::AlertPanel panel(*alert);
    ASSERT_EQ(panel.buttons().size(), 2u);
    QRectF box = panel.panels().front();
    for (const auto& button : panel.buttons()) {
        // A width equal to the whole panel's means the button shares its line with no other; side
        // by side, each would have only a part.
        EXPECT_EQ(button.frame.width(), box.width()) << button.title << " has a line of its own";
        EXPECT_GE(button.frame.width(), QFontMetricsF(shell::toQFont(kit::Font::systemFont(17))).horizontalAdvance(
                                                  QString::fromStdString(button.title)));
    }
    // Stacking keeps the order in which the actions were added, and the lower button still has to
    // end inside the panel.
    EXPECT_GT(panel.buttons()[1].frame.top(), panel.buttons()[0].frame.top());
    EXPECT_TRUE(box.contains(panel.buttons()[1].frame));
    shelltest::key(canvas, Qt::Key_Escape);
    ASSERT_TRUE(closed());

    // The counterpart: two short titles keep the same top, so stacking depends on the titles'
    // widths and not on the number of actions.
    auto shortOnes = show("Sure?", kit::AlertControllerStyle::alert,
                          {{"Cancel", kit::AlertActionStyle::cancel}, {"Delete", kit::AlertActionStyle::destructive}});
    shell::AlertPanel sideBySide(*shortOnes);
    EXPECT_EQ(sideBySide.buttons()[0].frame.top(), sideBySide.buttons()[1].frame.top()) << "short titles share a line";
}

}
