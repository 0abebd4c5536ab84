/*
 * Checks the gray lines that topBottomBorder adds to a text field. Each call appends two layers,
 * the bottom line and then the top one, and the screen's TopLineRule decides whether the top line
 * gets a real frame or an empty one. A table runs the three rules against different placeholders
 * and texts, and a separate test resizes the field between two calls.
 */
#include "app/toolkit/ToolkitViewController.h"

#include "kit/TextField.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const kit::Rect fieldFrame(20, 100, 335, 40);
// Lines are placed in the field's own coordinates, so x is 0 and not 20, and a one-point line at
// the bottom of a 40-point field starts at 40 - 1 = 39.
const kit::Rect bottomLine(0, 39, 335, 1);
const kit::Rect topLine(0, 0, 335, 1);
// A suppressed top line is still added as a layer, only with an empty frame, so the number of
// layers is the same under each rule.
const kit::Rect noLine{};

struct BorderCase {
    const char* name;
    TopLineRule rule;   // the screen's
    std::optional<std::string> placeholder;
    std::string text;
    kit::Rect expectedTop;
};

// Several rows put the trigger word in the wrong place, such as "Birthday" as text or "Public" as
// placeholder, to prove that each rule reads only its own property.
const BorderCase borderCases[] = {
    {"SearchFormDrawsBothEvenOnABirthdayField", TopLineRule::always, "Birthday", "Public", topLine},
    {"SignUpBirthdayFieldHasOnlyTheBottomLine", TopLineRule::unlessPlaceholderIsBirthday, "Birthday", "", noLine},
    {"SignUpBirthdayFieldWithAPickedDateStillHasOnlyTheBottomLine", TopLineRule::unlessPlaceholderIsBirthday,
     "Birthday", "Mar 5, 1990", noLine},
    {"SignUpNameFieldHasBoth", TopLineRule::unlessPlaceholderIsBirthday, "Name", "", topLine},
    {"SignUpRuleLooksAtThePlaceholderNotTheText", TopLineRule::unlessPlaceholderIsBirthday, "Name", "Birthday",
     topLine},
    {"SignUpRuleIsCaseSensitive", TopLineRule::unlessPlaceholderIsBirthday, "birthday", "", topLine},
    {"SignUpFieldWithoutPlaceholderHasBoth", TopLineRule::unlessPlaceholderIsBirthday, std::nullopt, "", topLine},
    {"NewEventPublicFieldHasOnlyTheBottomLine", TopLineRule::unlessTextIsPublic, std::nullopt, "Public", noLine},
    {"NewEventPrivateFieldHasBoth", TopLineRule::unlessTextIsPublic, std::nullopt, "Private", topLine},
    {"NewEventRuleLooksAtTheTextNotThePlaceholder", TopLineRule::unlessTextIsPublic, "Public", "", topLine},
};

class FieldBorderTest : public testing::TestWithParam<BorderCase> {};

TEST_P(FieldBorderTest, TheScreenRuleDecidesTheTopLine)
{
    const BorderCase& c = GetParam();
    ToolkitViewController screen(c.rule);
    kit::TextField field(fieldFrame);
    field.setPlaceholder(c.placeholder);
    field.setText(c.text);
    // Stands for a layer the field already has; the call must leave it in place, ahead of the new
    // lines.
    auto ownLayer = std::make_shared<kit::Layer>();
    field.layer().addSublayer(ownLayer);

    screen.topBottomBorder(field);

    const auto& layers = field.layer().sublayers();
    ASSERT_EQ(layers.size(), 3u) << "two lines added over what the field had";
    EXPECT_EQ(layers[0], ownLayer);
    EXPECT_EQ(layers[1]->frame(), bottomLine) << "bottom first";
    EXPECT_EQ(layers[2]->frame(), c.expectedTop);
    EXPECT_EQ(layers[1]->backgroundColor(), kit::Color::gray());
    EXPECT_EQ(layers[2]->backgroundColor(), kit::Color::gray());
}

INSTANTIATE_TEST_SUITE_P(Screens, FieldBorderTest, testing::ValuesIn(borderCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FieldBorderSizeTest, LinesTakeTheFieldSizeAtTheCallAndAResizedFieldKeepsTheOldOnes)
{
    ToolkitViewController screen(TopLineRule::always);
    kit::TextField field(fieldFrame);
    screen.topBottomBorder(field);
    // Resizing does not move lines already drawn, because their frames were worked out from the
    // size at the call.
    field.setFrame(kit::Rect(20, 100, 200, 30));

    // This reference follows the live list, which is why its size can be seen to grow from two to
    // four after the second call.
    const auto& layers = field.layer().sublayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->frame(), bottomLine);
    EXPECT_EQ(layers[1]->frame(), topLine);

    screen.topBottomBorder(field);
    ASSERT_EQ(layers.size(), 4u) << "a second call adds two more lines";
    // The new height of 30 puts this bottom line at 30 - 1 = 29, while the first pair keeps its
    // old frames.
    EXPECT_EQ(layers[2]->frame(), kit::Rect(0, 29, 200, 1));
    EXPECT_EQ(layers[3]->frame(), kit::Rect(0, 0, 200, 1));
}

}
