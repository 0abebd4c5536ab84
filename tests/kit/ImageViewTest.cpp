/*
 * Runs one placement check over a table of content modes, comparing the rectangle the view gives
 * its picture with the expected one, and separately checks a view that has no picture.
 */
#include "kit/ImageView.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    kit::ContentMode mode;
    kit::Rect expected;
};

class ImageViewModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ImageViewModeTest, TheContentModePlacesThePicture)
{
    // A 100 x 50 picture in a 70 x 25 box (the text field's left picture).
    kit::ImageView view(kit::Rect(0, 0, 70, 25));
    view.setImage(kit::Image::solid(100, 50, kit::Color::white()));
    view.setContentMode(GetParam().mode);
    EXPECT_EQ(view.imageRect(), GetParam().expected);
}

// Aspect fit takes the smaller of 70/100 and 25/50: 0.5 gives 50 x 25, with (70 - 50) / 2 = 10 on
// the left. Aspect fill takes 0.7, so 70 x 35 overhangs by 5 above and below.
INSTANTIATE_TEST_SUITE_P(Modes, ImageViewModeTest, testing::Values(
    ModeCase{kit::ContentMode::scaleToFill, kit::Rect(0, 0, 70, 25)},
    ModeCase{kit::ContentMode::scaleAspectFit, kit::Rect(10, 0, 50, 25)},
    ModeCase{kit::ContentMode::scaleAspectFill, kit::Rect(0, -5, 70, 35)},
    ModeCase{kit::ContentMode::center, kit::Rect(-15, -12.5, 100, 50)}));

TEST(ImageViewTest, WithoutAPictureDrawsNothing)
{
    kit::ImageView view(kit::Rect(0, 0, 50, 50));
    EXPECT_TRUE(view.imageRect().isEmpty());
    EXPECT_EQ(view.sizeThatFits({}), (kit::Size{0, 0}));
}

}
