#include "kit/BarButtonItem.h"
#include "kit/Toolbar.h"

#include <gtest/gtest.h>

namespace {

TEST(Toolbar, sizesToThePhoneWidthAndLaysOutAFlexibleSpace)
{
    kit::Toolbar toolbar;
    toolbar.sizeToFit();
    EXPECT_EQ(toolbar.frame().size, (kit::Size{kit::Toolbar::phoneWidth, 44}));

    auto save = kit::BarButtonItem::withTitle("Save", kit::BarButtonItemStyle::done);
    auto space = kit::BarButtonItem::system(kit::BarButtonSystemItem::flexibleSpace);
    auto cancel = kit::BarButtonItem::withTitle("Cancel", kit::BarButtonItemStyle::plain);
    toolbar.setItems({save, space, cancel}, kit::Animated::No);

    auto frames = toolbar.itemFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].x(), 16);
    // The space pushes "Cancel" to the right margin.
    EXPECT_NEAR(frames[2].maxX(), kit::Toolbar::phoneWidth - 16, 1e-9);
    EXPECT_GT(frames[1].width(), 0);
    EXPECT_EQ(toolbar.itemWithTitle("Cancel"), cancel);
    EXPECT_EQ(toolbar.itemWithTitle("Done"), nullptr);
}

}
