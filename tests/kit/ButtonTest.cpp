/*
 * Checks that a button falls back to its normal title when its state has none, and that
 * touchUpInside is sent by tap() alone, and only if the button and its parent accept touches.
 */
#include "kit/Button.h"

#include <gtest/gtest.h>

namespace {

TEST(ButtonTest, AStateWithoutItsOwnTitleShowsTheNormalOne)
{
    kit::Button button;
    EXPECT_EQ(button.currentTitle(), std::nullopt);
    button.setTitle("Join", kit::ControlState::normal);
    button.setTitle("Wait", kit::ControlState::disabled);
    EXPECT_EQ(button.title(kit::ControlState::highlighted), "Join");
    EXPECT_EQ(button.currentTitle(), "Join");
    button.setEnabled(false);
    EXPECT_EQ(button.currentTitle(), "Wait");
    // Removing the disabled title restores the fallback while the button is still disabled.
    button.setTitle(std::nullopt, kit::ControlState::disabled);
    EXPECT_EQ(button.currentTitle(), "Join");
}

TEST(ButtonTest, APersonsTapSendsTouchUpInsideAndTheProgramsChangesSendNothing)
{
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, 100, 100));
    auto button = std::make_shared<kit::Button>(kit::Rect(0, 0, 50, 20));
    root->addSubview(button);
    int taps = 0;
    button->addAction(kit::ControlEvent::touchUpInside, [&] { ++taps; });

    button->setTitle("Not Join", kit::ControlState::normal);
    button->setSelected(true);
    EXPECT_EQ(taps, 0);

    EXPECT_TRUE(button->tap());
    EXPECT_EQ(taps, 1);

    button->setEnabled(false);
    EXPECT_FALSE(button->tap());
    button->setEnabled(true);
    // The button is enabled again first, so that only the parent can refuse the tap: once by being
    // hidden, once by having interaction off.
    root->setHidden(true);
    EXPECT_FALSE(button->tap());
    root->setHidden(false);
    root->setUserInteractionEnabled(false);
    EXPECT_FALSE(button->tap());
    EXPECT_EQ(taps, 1);
}


}
