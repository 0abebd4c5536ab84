/*
 * Checks text measuring, font copies and the UTF-8 helpers beneath them. Width depends on the
 * number of code points, not bytes, so the measuring test compares codePointCount and
 * Font::measure against the same expected count.
 */
#include "kit/Font.h"
#include "kit/detail/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct MeasureCase {
    const char* text;
    std::size_t codePoints;
};

class FontMeasureTest : public testing::TestWithParam<MeasureCase> {};

TEST_P(FontMeasureTest, EveryCodePointIsOneCharacterWhateverItsBytes)
{
    kit::Font font = kit::Font::systemFont(20);
    EXPECT_EQ(kit::detail::codePointCount(GetParam().text), GetParam().codePoints);
    // At 20 points each character is 11 wide, so "Join" gives 4 x 11 = 44 and the empty text gives
    // 0. The height stays 24 even for empty text.
    EXPECT_DOUBLE_EQ(font.measure(GetParam().text).width, 11.0 * double(GetParam().codePoints));
    EXPECT_DOUBLE_EQ(font.measure(GetParam().text).height, 24);
}

INSTANTIATE_TEST_SUITE_P(Texts, FontMeasureTest, testing::Values(
    MeasureCase{"", 0},
    MeasureCase{"Join", 4},
    MeasureCase{"Málaga", 6},
    MeasureCase{"\u2022\u2022", 2},
    MeasureCase{"\U0001F389!", 2},
    MeasureCase{"\x80\x80", 1}));   // stray continuation bytes at the start: one broken character

TEST(FontTest, KeepsTypefaceAndWeightAtAnotherSize)
{
    kit::Font bold = kit::Font::boldSystemFont(17).withSize(12);
    EXPECT_TRUE(bold.isBold());
    EXPECT_EQ(bold.pointSize(), 12);
    EXPECT_EQ(bold.name(), kit::Font::systemFontName);
    EXPECT_EQ(kit::Font(), kit::Font::systemFont(17));
}

TEST(Utf8Test, SplitsAndFindsTheLastCharacter)
{
    EXPECT_EQ(kit::detail::splitCodePoints("aé\U0001F389"), (std::vector<std::string>{"a", "é", "\U0001F389"}));
    // The offset counts bytes: "a" takes one, so the two-byte "é" starts at 1.
    EXPECT_EQ(kit::detail::lastCodePointOffset("aé"), 1u);
    EXPECT_EQ(kit::detail::lastCodePointOffset(""), 0u);
}

}
