/*
 * Checks the frames a toolbar works out for its items, in points from its left edge. An item with
 * a title is as wide as the title in the item's own font plus padding, a flexible space takes up
 * the room left over, and a caller may pass its own way of measuring titles. Both tests size the
 * toolbar first, since the frames depend on its width.
 */
#include "kit/BarButtonItem.h"
#include "kit/Toolbar.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolbarTest, SizesToThePhoneWidthAndLaysOutAFlexibleSpace)
{
    kit::Toolbar toolbar;
    toolbar.sizeToFit();
    EXPECT_EQ(toolbar.frame().size, (kit::Size{kit::Toolbar::phoneWidth, 44}));

    auto save = kit::BarButtonItem::withTitle("Save", kit::BarButtonItemStyle::done);
    auto space = kit::BarButtonItem::system(kit::BarButtonSystemItem::flexibleSpace);
    auto cancel = kit::BarButtonItem::withTitle("Cancel", kit::BarButtonItemStyle::plain);
    toolbar.setItems({save, space, cancel}, kit::Animated::no);

    auto frames = toolbar.itemFrames();
    ASSERT_EQ(frames.size(), 3u);
    // The first item starts at the left margin of 16, the same margin the last item keeps on the
    // right.
    EXPECT_EQ(frames[0].x(), 16);
    // The space pushes "Cancel" to the right margin.
    EXPECT_NEAR(frames[2].maxX(), kit::Toolbar::phoneWidth - 16, 1e-9);
    EXPECT_GT(frames[1].width(), 0);
    // The lookup hands back the very item that was put in, and null for a title no item has.
    EXPECT_EQ(toolbar.itemWithTitle("Cancel"), cancel);
    EXPECT_EQ(toolbar.itemWithTitle("Done"), nullptr);
}

TEST(ToolbarTest, ATitledItemIsItsTitleInItsOwnFontWithRoomOnEitherSide)
{
    kit::Toolbar toolbar;
    toolbar.sizeToFit();
    auto save = kit::BarButtonItem::withTitle("Save", kit::BarButtonItemStyle::plain);
    auto done = kit::BarButtonItem::withTitle("Done", kit::BarButtonItemStyle::done);
    toolbar.setItems({save, done}, kit::Animated::no);
    EXPECT_TRUE(done->font().isBold());
    EXPECT_FALSE(save->font().isBold());

    auto frames = toolbar.itemFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The padding is applied on both sides of the title, so it counts twice in the width.
    double padding = 2 * kit::Toolbar::titlePadding;
    EXPECT_DOUBLE_EQ(frames[0].width(), kit::Font::systemFont(17).measure("Save").width + padding);
    EXPECT_DOUBLE_EQ(frames[1].width(), kit::Font::boldSystemFont(17).measure("Done").width + padding);

    // A renderer's own measure, given the item's font.
    auto wide = toolbar.itemFrames([](std::string_view title, const kit::Font& font) {
        // Ten for each character in a plain font and twenth twice that in bold would be hard to
        // mistake for real font widths: "Save" gives 4 * 10 = 40 and "Done" gives 4 * 20 = 80.
        return double(title.size()) * (font.isBold() ? 20 : 10);
    });
    EXPECT_DOUBLE_EQ(wide[0].width(), 40 + padding);
    EXPECT_DOUBLE_EQ(wide[1].width(), 80 + padding);
    // Neighbouring items stand 8 apart, whichever measure gave their widths.
    EXPECT_DOUBLE_EQ(wide[1].x(), wide[0].maxX() + 8);
}

}
