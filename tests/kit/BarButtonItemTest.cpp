/*
 * Checks when press() runs a bar button's action and answers true: the item must be enabled, must
 * not be a flexible space, and its target, if one was set, must still be alive.
 */
#include "kit/BarButtonItem.h"

#include <gtest/gtest.h>

namespace {

TEST(BarButtonItemTest, PressRunsTheActionOfAnEnabledButtonOnly)
{
    int saves = 0;
    auto save = kit::BarButtonItem::withTitle("Save", kit::BarButtonItemStyle::plain, [&] { ++saves; });
    auto space = kit::BarButtonItem::system(kit::BarButtonSystemItem::flexibleSpace, [&] { ++saves; });

    EXPECT_TRUE(save->press());
    EXPECT_FALSE(space->press());
    save->setEnabled(false);
    EXPECT_FALSE(save->press());
    EXPECT_EQ(saves, 1);
}

TEST(BarButtonItemTest, ATargetIsHeldWeaklyAndItsActionStopsWithIt)
{
    struct Container {
        int toggles = 0;
    };
    auto container = std::make_shared<Container>();
    kit::BarButtonItem menu("Menu", kit::BarButtonItemStyle::plain, [] { FAIL() << "replaced action ran"; });
    // Setting a target also replaces the constructor's action. The new one captures a raw pointer,
    // so it must not run once the container is gone.
    menu.setTarget(container, "toggleMenu", [c = container.get()] { ++c->toggles; });

    EXPECT_EQ(menu.target(), container);
    EXPECT_EQ(menu.actionName(), "toggleMenu");
    EXPECT_TRUE(menu.press());
    EXPECT_EQ(container->toggles, 1);

    container.reset();
    EXPECT_EQ(menu.target(), nullptr);
    EXPECT_FALSE(menu.press());
}


}
