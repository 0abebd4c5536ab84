/*
 * Checks that a spinner is visible only while animating as long as hidesWhenStopped is set, and
 * that its fitted size comes from its style.
 */
#include "kit/ActivityIndicatorView.h"

#include <gtest/gtest.h>

namespace {

TEST(ActivityIndicatorViewTest, HidesItselfWhileStoppedUnlessToldNotTo)
{
    kit::ActivityIndicatorView spinner(kit::Rect(0, 0, 50, 50));
    EXPECT_TRUE(spinner.hidesWhenStopped());
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_TRUE(spinner.isHidden());

    // Clearing the flag on a stopped spinner reveals it at once, with no start needed; the start
    // and stop that follow then leave it visible.
    spinner.setHidesWhenStopped(false);
    EXPECT_FALSE(spinner.isHidden());
    spinner.startAnimating();
    spinner.stopAnimating();
    EXPECT_FALSE(spinner.isHidden());
}

TEST(ActivityIndicatorViewTest, TheStyleGivesTheSize)
{
    kit::ActivityIndicatorView spinner;
    spinner.setActivityIndicatorViewStyle(kit::ActivityIndicatorViewStyle::gray);
    EXPECT_EQ(spinner.sizeThatFits({}), (kit::Size{20, 20}));
    spinner.setActivityIndicatorViewStyle(kit::ActivityIndicatorViewStyle::whiteLarge);
    EXPECT_EQ(spinner.sizeThatFits({}), (kit::Size{37, 37}));
}


}
