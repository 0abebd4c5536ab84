/*
 * Checks how a date picker keeps its date between optional limits and which changes it reports. A
 * spin by a person goes through spinTo, which clamps the date and fires valueChanged only if the
 * date ends up different. Changes by the program go through setDate and the limit setters, which
 * clamp in the same way but fire nothing. The SpinCase table drives the first test, and separate
 * tests cover the program's changes and a disabled picker.
 */
#include "kit/DatePicker.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using TimePoint = kit::DatePicker::TimePoint;

const TimePoint base = TimePoint(std::chrono::sys_days(std::chrono::year(2026) / 6 / 15));

struct SpinCase {
    const char* name;
    std::optional<TimePoint> minimum;
    std::optional<TimePoint> maximum;
    TimePoint start;
    TimePoint spinTo;
    TimePoint expected;
    int expectedEvents;
};

class DatePickerSpinTest : public testing::TestWithParam<SpinCase> {};

TEST_P(DatePickerSpinTest, APersonsSpinIsClampedAndReportedOnlyWhenTheValueChanges)
{
    const SpinCase& c = GetParam();
    kit::DatePicker picker;
    picker.setDate(c.start);
    // The limits go in before the action is registered, so the count holds events from the spin
    // alone.
    picker.setMinimumDate(c.minimum);
    picker.setMaximumDate(c.maximum);
    int events = 0;
    picker.addAction(kit::ControlEvent::valueChanged, [&] { ++events; });

    // A spin counts as accepted even when it is clamped or changes nothing, so this is true for
    // every row. Only the event count tells such spins apart.
    EXPECT_TRUE(picker.spinTo(c.spinTo));
    EXPECT_EQ(picker.date(), c.expected) << c.name;
    EXPECT_EQ(events, c.expectedEvents) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DatePickerSpinTest, testing::Values(
    SpinCase{"free spin", std::nullopt, std::nullopt, base, base + 1h, base + 1h, 1},
    SpinCase{"same value", std::nullopt, std::nullopt, base, base, base, 0},
    SpinCase{"before the minimum springs back", base, std::nullopt, base + 1h, base - 24h, base, 1},
    SpinCase{"at the minimum, spun below it", base, std::nullopt, base, base - 24h, base, 0},
    SpinCase{"past the maximum springs back", std::nullopt, base, base - 1h, base + 24h, base, 1},
    SpinCase{"inside both limits", base - 48h, base + 48h, base, base + 24h, base + 24h, 1}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(DatePickerTest, StartsNowAndTheProgramsChangesAreClampedSilently)
{
    TimePoint before = std::chrono::system_clock::now();
    kit::DatePicker picker;
    EXPECT_GE(picker.date(), before);
    EXPECT_LE(picker.date(), std::chrono::system_clock::now());

    int events = 0;
    picker.addAction(kit::ControlEvent::valueChanged, [&] { ++events; });
    picker.setMaximumDate(base);
    EXPECT_EQ(picker.date(), base);   // "now" lies after the maximum
    picker.setDate(base + 24h, kit::Animated::yes);
    EXPECT_EQ(picker.date(), base);
    // The maximum has to go first: with it still at base, a minimum of base + 1h would lie above
    // it.
    picker.setMaximumDate(std::nullopt);
    picker.setMinimumDate(base + 1h);
    EXPECT_EQ(picker.date(), base + 1h);
    EXPECT_EQ(events, 0);
}

TEST(DatePickerTest, ADisabledPickerCannotBeSpun)
{
    kit::DatePicker picker;
    picker.setDate(base);
    picker.setEnabled(false);
    EXPECT_FALSE(picker.spinTo(base + 1h));
    EXPECT_EQ(picker.date(), base);
}

}
