/*
 * Checks a text field that shows a picture at its left edge and tints its placeholder, using bare
 * fields with no window or run loop. Setting the image or the colour refreshes the tint and the
 * placeholder at once, while setting the placeholder text or the padding does not, so the order of
 * the setters decides what a test sees. Padding waits for the next layout to move the picture.
 */
#include "events/create/DesignableUITextField.h"

#include "kit/ImageView.h"

#include <gtest/gtest.h>

namespace {

const kit::Rect fieldFrame(20, 300, 335, 40);

// The cast yields null both for a missing left view and for one of another type, so assert on the
// result before using it. The pointer is borrowed from the field.
kit::ImageView* leftImageView(const DesignableUITextField& field)
{
    return dynamic_cast<kit::ImageView*>(field.leftView().get());
}

TEST(DesignableUITextFieldTest, StartsWithTheDefaultsAndWithoutRunningUpdateView)
{
    DesignableUITextField field(fieldFrame);
    field.setPlaceholder("Public");
    EXPECT_EQ(field.leftImage(), nullptr);
    EXPECT_EQ(field.leftPadding(), 0);
    EXPECT_EQ(field.color(), kit::Color::lightGray());
    EXPECT_EQ(field.leftView(), nullptr);
    // updateView would have coloured the placeholder.
    EXPECT_EQ(field.attributedPlaceholder(), (kit::AttributedString{"Public", std::nullopt}));
}

TEST(DesignableUITextFieldTest, ALeftImageIsAlwaysShownSeventyByTwentyFiveAndPaddingFurtherRight)
{
    // Twice the size of the 70 by 25 frame expected below, so that frame cannot simply be the
    // image's own size.
    auto image = kit::Image::solid(140, 50, kit::Color::black());
    DesignableUITextField field(fieldFrame);
    // Padding goes in first because it moves nothing by itself; setting the image afterwards picks
    // it up.
    field.setLeftPadding(12);
    field.setLeftImage(image);

    kit::ImageView* picture = leftImageView(field);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(field.leftViewMode(), kit::TextFieldViewMode::always);
    EXPECT_TRUE(field.isLeftViewShown()) << "shown while not editing";
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->image(), image);
    EXPECT_EQ(picture->contentMode(), kit::ContentMode::scaleAspectFit);
    EXPECT_EQ(picture->tintColor(), kit::Color::lightGray());

    // Where a plain field would put the same picture, moved right by the padding.
    kit::TextField plain(fieldFrame);
    // The expected origin is asked of a plain field with the same frame, so the test fixes the
    // 12-point shift and leaves the toolkit's own placing to the toolkit.
    plain.setLeftView(std::make_shared<kit::ImageView>(kit::Rect(0, 0, 70, 25)));
    kit::Rect platform = plain.leftViewRect(plain.bounds());
    EXPECT_EQ(picture->frame(), kit::Rect(platform.x() + 12, platform.y(), 70, 25));
    EXPECT_EQ(field.leftViewRect(field.bounds()), picture->frame());
}

TEST(DesignableUITextFieldTest, ClearingTheImageLeavesNoLeftView)
{
    DesignableUITextField field(fieldFrame);
    field.setLeftImage(kit::Image::solid(10, 10, kit::Color::black()));
    // Shows that a picture was there, so the null below comes from the clearing.
    ASSERT_NE(field.leftView(), nullptr);

    field.setLeftImage(nullptr);
    EXPECT_EQ(field.leftView(), nullptr);
    EXPECT_EQ(field.leftViewMode(), kit::TextFieldViewMode::never);
    EXPECT_TRUE(field.subviews().empty()) << "the old picture is gone from the field";
}

TEST(DesignableUITextFieldTest, ChangingTheColourRecoloursThePictureAndThePlaceholder)
{
    DesignableUITextField field(fieldFrame);
    field.setPlaceholder("Public");
    field.setLeftImage(kit::Image::solid(10, 10, kit::Color::black()));
    EXPECT_EQ(field.attributedPlaceholder(), (kit::AttributedString{"Public", kit::Color::lightGray()}));

    field.setColor(kit::Color::pureRed());
    // Fetched again after the colour change, so the check holds whether or not the view was
    // replaced.
    ASSERT_NE(leftImageView(field), nullptr);
    EXPECT_EQ(leftImageView(field)->tintColor(), kit::Color::pureRed());
    EXPECT_EQ(field.attributedPlaceholder(), (kit::AttributedString{"Public", kit::Color::pureRed()}));
}

TEST(DesignableUITextFieldTest, WithoutPlaceholderTheAttributedPlaceholderIsTheEmptyText)
{
    DesignableUITextField field(fieldFrame);
    // A colour alone is enough to refresh the placeholder: the missing text becomes an empty
    // string, still coloured, and no picture is made.
    field.setColor(kit::Color::pureBlue());
    EXPECT_EQ(field.attributedPlaceholder(), (kit::AttributedString{"", kit::Color::pureBlue()}));
    EXPECT_EQ(field.leftView(), nullptr);
}

TEST(DesignableUITextFieldTest, PaddingAloneRunsNothingAndTheNextLayoutUsesIt)
{
    DesignableUITextField field(fieldFrame);
    field.setLeftImage(kit::Image::solid(10, 10, kit::Color::black()));
    field.setPlaceholder("Public");   // plain again: only updateView would colour it
    // This handle keeps the picture alive, so the identity check further down compares against an
    // object that still exists.
    auto picture = field.leftView();
    kit::Rect before = picture->frame();

    field.setLeftPadding(20);
    EXPECT_EQ(field.leftView(), picture) << "no new picture";
    EXPECT_EQ(field.attributedPlaceholder(), (kit::AttributedString{"Public", std::nullopt}));
    EXPECT_EQ(picture->frame(), before) << "not laid out yet";

    // The height grows from 40 to 44, which forces the layout that the padding was waiting for.
    // The picture moves 20 to the right and is centred again at y = (44 - 25) / 2 = 9.5.
    field.setFrame(kit::Rect(20, 300, 335, 44));
    EXPECT_EQ(picture->frame().x(), before.x() + 20);
    EXPECT_EQ(picture->frame().y(), (44 - 25) / 2.0);
}

}
