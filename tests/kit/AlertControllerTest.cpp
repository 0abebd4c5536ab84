/*
 * Tests how an alert is presented over a screen, answered and taken down. Each test starts with a
 * presenter on screen, builds an alert with its actions and fields, and in most cases presents it
 * and picks an action by title. Choosing dismisses the alert at once but leaves the action's
 * handler to the run loop, so a test that needs the handler's effect must run the loop first.
 * Refused calls are checked through the log or through the returned error.
 */
#include "ControllerTestSupport.h"

#include "kit/AlertController.h"
#include "base/Log.h"
#include "kit/RunLoop.h"
#include "kit/TextField.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace kit::testing {
namespace {

class AlertControllerTest : public ControllerTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before a screen is made and shown with its helpers.
        ControllerTest::SetUp();
        presenter = screen("Login");
        show(presenter);
    }

    // Held by the fixture so that a test can ask it what it is presenting at each step.
    std::shared_ptr<RecordingScreen> presenter;
};

TEST_F(AlertControllerTest, ChoosingAnActionDismissesTheAlertAndThenRunsItsHandlerOnTheRunLoop)
{
    auto alert = AlertController::make("Reset password", "Enter your email address", AlertControllerStyle::alert);
    // Starts as true so that the handler itself must find the presenter free for the last check to
    // pass.
    bool presentedWhenHandlerRan = true;
    bool ran = false;
    alert->addAction(AlertAction::make("Reset password", AlertActionStyle::defaultStyle, [&] {
        ran = true;
        presentedWhenHandlerRan = presenter->presentedViewController() != nullptr;
    }));
    presenter->present(alert, Animated::yes);
    ASSERT_EQ(presenter->presentedViewController(), alert.get());

    // The handler holds references to locals of this test, so the loop has to run it before the
    // test returns; runUntil below does that, waiting two seconds at most.
    ASSERT_TRUE(alert->chooseAction("Reset password"));
    EXPECT_EQ(presenter->presentedViewController(), nullptr) << "dismissed at once";
    EXPECT_FALSE(ran) << "the handler waits for the run loop";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 2s));
    EXPECT_FALSE(presentedWhenHandlerRan);
}

TEST_F(AlertControllerTest, TheAlertOutlivesItsPresentationUntilItsHandlerReadsItsField)
{
    auto alert = AlertController::make("Reset password", "Enter your email address", AlertControllerStyle::alert);
    alert->addTextField([](TextField& field) { field.setPlaceholder("Email"); });
    // The handler is owned by the alert through its action, so a strong pointer in it would form a
    // cycle and the alert would never be released.
    std::weak_ptr<AlertController> weakAlert = alert;
    std::string typed;
    alert->addAction(AlertAction::make("Reset password", AlertActionStyle::defaultStyle, [&typed, weakAlert] {
        if (auto shown = weakAlert.lock())
            typed = shown->textFields().at(0)->text();
    }));
    presenter->present(alert, Animated::yes);
    alert->textFields()[0]->setText("ana@example.org");
    ASSERT_TRUE(alert->chooseAction("Reset password"));
    // The test gives up its own pointer after the alert is dismissed and before the handler has
    // run. If nothing else kept the alert alive until then, lock() would give null, `typed` would
    // stay empty and the wait would time out.
    alert.reset();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !typed.empty(); }, 2s));
    EXPECT_EQ(typed, "ana@example.org");
}

TEST_F(AlertControllerTest, ThePresenterGetsNoAppearanceCallbacks)
{
    auto alert = AlertController::make("Login Error", "wrong password", AlertControllerStyle::alert);
    alert->addAction(AlertAction::make("OK", AlertActionStyle::defaultStyle));
    presenter->present(alert, Animated::yes);
    ASSERT_TRUE(alert->chooseAction("OK"));
    // Runs what is still queued, so that a callback arriving late would also show up in the
    // journal.
    RunLoop::main().runPending();
    EXPECT_TRUE(journal.empty()) << ::testing::PrintToString(journal);
}

TEST_F(AlertControllerTest, TextFieldsAreConfiguredAndShownInTheAlert)
{
    auto alert = AlertController::make("Reset password", "Enter your email address", AlertControllerStyle::alert);
    alert->addTextField([](TextField& field) {
        field.setPlaceholder("Email");
        field.setKeyboardType(KeyboardType::emailAddress);
    });
    presenter->present(alert, Animated::yes);
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->placeholder(), "Email");
    EXPECT_EQ(alert->textFields()[0]->keyboardType(), KeyboardType::emailAddress);
    EXPECT_TRUE(alert->textFields()[0]->isDescendantOf(alert->view()));
    EXPECT_TRUE(alert->view().isDescendantOf(Application::shared().window()));
    EXPECT_TRUE(alert->textFields()[0]->isFirstResponder()) << "the field has the keyboard once shown";
    // An action can still be added while the alert is on screen, and it can be chosen like one
    // added beforehand.
    alert->addAction(AlertAction::make("Cancel", AlertActionStyle::cancel));
    ASSERT_TRUE(alert->chooseAction("Cancel"));
    EXPECT_EQ(View::firstResponder(), nullptr) << "the keyboard goes with the alert";
}

TEST_F(AlertControllerTest, WhatThePlatformRefusesIsLoggedAndIgnored)
{
    // Capturing starts before the sheet is built, so both refusals are counted: the text field on
    // an action sheet and the second cancel action, one line each.
    base::LogCapture capture;
    auto sheet = AlertController::make("Select image", "", AlertControllerStyle::actionSheet);
    sheet->addTextField();
    EXPECT_TRUE(sheet->textFields().empty());
    sheet->addAction(AlertAction::make("Cancel", AlertActionStyle::cancel));
    sheet->addAction(AlertAction::make("Also cancel", AlertActionStyle::cancel));
    EXPECT_THAT(sheet->actionTitles(), ElementsAre("Cancel"));
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(AlertControllerTest, ChoosingAMissingActionOrOneOffScreenIsAnError)
{
    auto alert = AlertController::make("Check fields", "Please, fill in all fields", AlertControllerStyle::alert);
    alert->addAction(AlertAction::make("OK", AlertActionStyle::defaultStyle));
    // The alert does have an "OK" action, so this refusal comes from its not being on screen and
    // not from the title.
    auto missing = alert->chooseAction("OK");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().reason, "not_shown");
    presenter->present(alert, Animated::yes);
    // Now the alert is shown but has no "Cancel", which gives the other reason.
    auto wrong = alert->chooseAction("Cancel");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().reason, "no_such_action");
    EXPECT_EQ(presenter->presentedViewController(), alert.get()) << "the alert stays";
}

}
}
