/*
 * Checks a label's measured size against a table of texts, fonts, line limits and offered widths,
 * then the values of a newly made label. Each case builds a label, lets sizeToFit() replace its
 * frame and compares the outcome, so the offered width enters through the initial frame.
 */
#include "kit/Font.h"
#include "kit/Label.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    const char* text;
    kit::Font font;
    int lines;
    double width;   // the width offered; 0 offers none
    kit::Size expected;
};

class LabelFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(LabelFitTest, SizeToFitMeasuresTheTextByTheFontRule)
{
    const FitCase& c = GetParam();
    kit::Label label(kit::Rect(0, 0, c.width, 10));
    label.setFont(c.font);
    label.setNumberOfLines(c.lines);
    label.setText(c.text);
    label.sizeToFit();
    EXPECT_NEAR(label.frame().width(), c.expected.width, 1e-9) << c.name;
    EXPECT_NEAR(label.frame().height(), c.expected.height, 1e-9) << c.name;
}

// At 10 pt the table counts 5.5 per regular character, 6 per bold one and 12 per line. With 22
// offered, 22 / 5.5 = 4 characters fit, so ten need 3 lines and a height of 36; a limit of 2 cuts
// that to 24, and a limit of 0 sets no cap.
INSTANTIATE_TEST_SUITE_P(Cases, LabelFitTest, testing::Values(
    FitCase{"one line, 10 pt", "JOINED", kit::Font::systemFont(10), 1, 0, {6 * 5.5, 12}},
    FitCase{"code points, not bytes", "Ñandú", kit::Font::systemFont(10), 1, 0, {5 * 5.5, 12}},
    FitCase{"bold is wider", "ab", kit::Font::boldSystemFont(10), 1, 0, {2 * 6.0, 12}},
    FitCase{"one line ignores the width offered", "abcdefghij", kit::Font::systemFont(10), 1, 22, {55, 12}},
    FitCase{"many lines wrap at the width", "abcdefghij", kit::Font::systemFont(10), 0, 22, {22, 36}},
    FitCase{"wrapping capped at two lines", "abcdefghij", kit::Font::systemFont(10), 2, 22, {22, 24}},
    FitCase{"empty text fits in nothing", "", kit::Font::systemFont(17), 1, 0, {0, 0}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(LabelTest, StartsWithThePlatformDefaults)
{
    kit::Label label;
    EXPECT_EQ(label.textColor(), kit::Color::black());
    EXPECT_EQ(label.numberOfLines(), 1);
    EXPECT_EQ(label.font(), kit::Font::systemFont(17));
    EXPECT_EQ(label.textAlignment(), kit::TextAlignment::natural);
}

}
