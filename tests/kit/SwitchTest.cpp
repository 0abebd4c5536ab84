/*
 * Checks that setOn changes the state without sending valueChanged, that toggleByPerson flips it
 * and sends one event, and that a disabled switch refuses the flick and stays as it was.
 */
#include "kit/Switch.h"

#include <gtest/gtest.h>

namespace {

TEST(SwitchTest, OnlyAPersonsFlickSendsValueChanged)
{
    kit::Switch toggle;
    int changes = 0;
    toggle.addAction(kit::ControlEvent::valueChanged, [&] { ++changes; });

    toggle.setOn(true, kit::Animated::yes);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(changes, 0);

    EXPECT_TRUE(toggle.toggleByPerson());
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(changes, 1);

    toggle.setEnabled(false);
    EXPECT_FALSE(toggle.toggleByPerson());
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(changes, 1);
}

}
