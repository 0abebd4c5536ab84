/*
 * Drives tap and pan recognizers by hand, without real touches, and checks what their actions see.
 * A recognizer must be on a view before it can do anything, and its calls return whether the
 * gesture was accepted. A pan goes through beginPan, movePan and endPan in that order, running the
 * action at each step, while drag does all of it in one call.
 */
#include "kit/PanGestureRecognizer.h"
#include "kit/TapGestureRecognizer.h"
#include "kit/View.h"

#include <gtest/gtest.h>

namespace {

TEST(TapGestureRecognizerTest, ATapOnAReachableViewRunsTheActionOnce)
{
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::vector<kit::GestureRecognizerState> seen;
    // The state is recorded inside the action because it does not last: the action sees ended, and
    // once tap() returns the recognizer is back at possible.
    auto tap = std::make_shared<kit::TapGestureRecognizer>([&](kit::GestureRecognizer& r) { seen.push_back(r.state()); });
    EXPECT_FALSE(tap->tap());   // on no view yet
    root->addGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), root.get());
    EXPECT_TRUE(tap->cancelsTouchesInView());

    EXPECT_TRUE(tap->tap());
    EXPECT_EQ(seen, (std::vector<kit::GestureRecognizerState>{kit::GestureRecognizerState::ended}));
    EXPECT_EQ(tap->state(), kit::GestureRecognizerState::possible);

    tap->setEnabled(false);
    EXPECT_FALSE(tap->tap());
    tap->setEnabled(true);
    root->setUserInteractionEnabled(false);
    EXPECT_FALSE(tap->tap());
    // Still the one entry from the accepted tap: neither a disabled recognizer nor a view without
    // user interaction runs the action.
    EXPECT_EQ(seen.size(), 1u);
}

TEST(GestureRecognizerTest, BelongsToOneViewAtATimeAndOutlivesItSafely)
{
    auto first = std::make_shared<kit::View>();
    auto second = std::make_shared<kit::View>();
    auto pan = std::make_shared<kit::PanGestureRecognizer>();
    first->addGestureRecognizer(pan);
    second->addGestureRecognizer(pan);   // the side menu moves its pan to the new front screen
    EXPECT_TRUE(first->gestureRecognizers().empty());
    ASSERT_EQ(second->gestureRecognizers().size(), 1u);
    EXPECT_EQ(pan->view(), second.get());

    // This drops the last owner of the view, since the recognizer does not keep its view alive.
    // From then on view() is null and a pan cannot begin.
    second.reset();
    EXPECT_EQ(pan->view(), nullptr);
    EXPECT_FALSE(pan->beginPan());
}

TEST(PanGestureRecognizerTest, ReportsADragInStepsWithTranslationAndVelocity)
{
    auto view = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 667));
    std::vector<std::pair<kit::GestureRecognizerState, double>> seen;
    auto pan = std::make_shared<kit::PanGestureRecognizer>([&](kit::GestureRecognizer& r) {
        seen.emplace_back(r.state(), static_cast<kit::PanGestureRecognizer&>(r).translation().x);
    });
    view->addGestureRecognizer(pan);

    EXPECT_FALSE(pan->movePan({10, 0}, {}));   // nothing began
    EXPECT_TRUE(pan->beginPan());
    EXPECT_TRUE(pan->movePan({60, 5}, {300, 0}));
    // Makes the current position the new zero. The next move reaches 100 from the start of the
    // drag, so the action sees 100 - 60 = 40, and ending the pan keeps that 40.
    pan->setTranslation({0, 0});
    EXPECT_TRUE(pan->movePan({100, 5}, {500, 0}));
    EXPECT_TRUE(pan->endPan({800, 0}));
    EXPECT_EQ(pan->velocity().x, 800);
    EXPECT_FALSE(pan->endPan({}));

    using S = kit::GestureRecognizerState;
    EXPECT_EQ(seen, (std::vector<std::pair<S, double>>{{S::began, 0}, {S::changed, 60}, {S::changed, 40}, {S::ended, 40}}));
    // A new drag starts from zero translation, so the last step reports -120 with nothing left
    // over from the earlier 40.
    EXPECT_TRUE(pan->drag({-120, 0}, {-900, 0}));
    EXPECT_EQ(seen.back(), (std::pair<S, double>{S::ended, -120}));
}

}
