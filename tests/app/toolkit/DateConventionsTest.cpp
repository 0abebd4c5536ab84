/*
 * Checks that event dates and birthdays written as text read back to the expected instant, for six
 * locales in each of two time zones. The conversions depend on process-wide device settings, so
 * the parameterised fixture sets them from its Place before each test and restores the defaults
 * afterwards. Expected birthday midnights come from a separate ICU calculation. A second,
 * unparameterised fixture covers the fixed birthday pattern, and its tests choose their own locale
 * and zone.
 */
#include "app/toolkit/DateConventions.h"

#include "kit/DeviceSettings.h"

#include <gtest/gtest.h>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cctype>
#include <memory>
#include <ostream>

namespace {

using namespace std::chrono;

struct Place {
    const char* locale;
    const char* timeZone;

    // GoogleTest finds this friend through the argument's type, so a failing case prints as "en_US
    // in Europe/Madrid" instead of raw bytes.
    friend void PrintTo(const Place& place, std::ostream* out) { *out << place.locale << " in " << place.timeZone; }
};

const Place places[] = {
    {"en_US", "Europe/Madrid"}, {"en_US", "America/Los_Angeles"},
    {"en_GB", "Europe/Madrid"}, {"en_GB", "America/Los_Angeles"},
    {"es_ES", "Europe/Madrid"}, {"es_ES", "America/Los_Angeles"},
    {"ca_ES", "Europe/Madrid"}, {"ca_ES", "America/Los_Angeles"},
    {"de_DE", "Europe/Madrid"}, {"de_DE", "America/Los_Angeles"},
    {"ja_JP", "Europe/Madrid"}, {"ja_JP", "America/Los_Angeles"},
};

// Midnight starting that day in `timeZone`, worked out by ICU's calendar, not by the code under test.
TimePoint localMidnight(const char* timeZone, int year, int month, int day)
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone object that createTimeZone allocates, so it must not be deleted
    // here.
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(timeZone), status);
    // A new calendar holds the current time, and set() below does not touch milliseconds. Without
    // clear() they would leak into the result and it would no longer be an exact midnight.
    calendar.clear();
    // ICU counts months from zero, so March, 3 in the caller's terms, is passed as 2.
    calendar.set(year, month - 1, day, 0, 0, 0);
    UDate midnight = calendar.getTime(status);
    EXPECT_TRUE(U_SUCCESS(status));
    // UDate is a double counting milliseconds from 1970, negative before it: midnight of 31
    // December 1969 in Los Angeles is -57600000. It goes through a 64-bit integer to reach the
    // clock's own unit.
    return TimePoint(duration_cast<TimePoint::duration>(milliseconds(std::int64_t(midnight))));
}

class DateConventionsTest : public testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no case runs under the
        // wrong locale or zone; TearDown still runs.
        ASSERT_TRUE(kit::DeviceSettings::setLocale(GetParam().locale).ok());
        ASSERT_TRUE(kit::DeviceSettings::setTimeZone(GetParam().timeZone).ok());
    }
    void TearDown() override { kit::DeviceSettings::useProcessDefaults(); }
};

TEST_P(DateConventionsTest, EventDateReadsBackToTheSameMinute)
{
    // The moments are in UTC and carry parts the text drops: 21:30:59.250 must come back as
    // 21:30:00. The third is already 1 January 2000 in Madrid, and the last falls at 03:15 there,
    // just after the clocks jump from 02:00 to 03:00.
    const TimePoint moments[] = {
        sys_days(2026y / 12 / 21) + 21h + 30min + 59s + 250ms,
        sys_days(2027y / 7 / 4) + 0h + 5min + 1s,
        sys_days(1999y / 12 / 31) + 23h + 59min,
        sys_days(2026y / 3 / 29) + 1h + 15min,  // the night Europe moves its clocks on
    };
    for (TimePoint moment : moments) {
        std::string text = eventDateText(moment);
        SCOPED_TRACE(text);
        EXPECT_EQ(eventDateFromText(text), floor<minutes>(moment));
        EXPECT_EQ(dateFromText(dateText(moment, DateConvention::eventDate), DateConvention::eventDate), floor<minutes>(moment));
    }
}

TEST_P(DateConventionsTest, BirthdayReadsBackToMidnightOfThatDayInTheDeviceTimeZone)
{
    struct Day { int year, month, day; };
    // The days include a leap day and two dates before 1970, whose time points are negative.
    for (Day d : {Day{1990, 3, 5}, Day{2000, 2, 29}, Day{1969, 12, 31}, Day{2026, 12, 21}, Day{1945, 10, 28}}) {
        TimePoint midnight = localMidnight(GetParam().timeZone, d.year, d.month, d.day);
        // The time of day must vanish in the round trip. For 5 March 1990 in Madrid, midnight is
        // 23:00 UTC on the 4th and the afternoon is 14:20 UTC on the 5th; the text read back must
        // give the former.
        TimePoint afternoon = midnight + 15h + 20min;
        std::string text = birthdayText(afternoon);
        SCOPED_TRACE(text);
        EXPECT_EQ(birthdayFromText(text), midnight);
        EXPECT_EQ(dateFromText(dateText(afternoon, DateConvention::birthday), DateConvention::birthday), midnight);
    }
}

TEST_P(DateConventionsTest, GarbageAndEmptyTextAreAbsent)
{
    // The list mixes empty and blank text, digits in a date's shape with impossible values, a lone
    // year, a good date followed by extra words, and an incomplete UTF-8 sequence. A reader that
    // stopped at the first valid date would wrongly accept the one with extra words.
    for (const char* text : {"", " ", "garbage", "99/99/9999", "2026", "Dec 21, 2026 tomorrow", "\xc3"}) {
        EXPECT_EQ(eventDateFromText(text), std::nullopt) << '"' << text << '"';
        EXPECT_EQ(birthdayFromText(text), std::nullopt) << '"' << text << '"';
    }
}

TEST_P(DateConventionsTest, AnEventFieldNeedsItsTimeOfDay)
{
    TimePoint moment = sys_days(2026y / 12 / 21) + 12h;
    // Birthday text holds a day without a time, and the event reader must refuse it instead of
    // filling in a time.
    EXPECT_EQ(eventDateFromText(birthdayText(moment)), std::nullopt) << birthdayText(moment);
}

INSTANTIATE_TEST_SUITE_P(Locales, DateConventionsTest, testing::ValuesIn(places),
    [](const testing::TestParamInfo<Place>& param) {
        std::string name = std::string(param.param.locale) + "_" + param.param.timeZone;
        // GoogleTest parameter names may hold only letters, digits and underscores, so
        // "en_US_America/Los_Angeles" becomes "en_US_America_Los_Angeles". The cast matters
        // because isalnum is undefined for negative char values.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

class BirthdayPatternTest : public testing::Test {
protected:
    void TearDown() override { kit::DeviceSettings::useProcessDefaults(); }
};

TEST_F(BirthdayPatternTest, TextInTheFixedPatternStillReads)
{
    struct Case { const char* locale; const char* text; };
    // The American medium style puts the month first, so the day-first text in en_US has to be
    // read by the fixed pattern. The Spanish case shows that month names still follow the locale.
    for (Case c : {Case{"en_GB", "05 Mar 1990"}, Case{"en_US", "05 Mar 1990"}, Case{"es_ES", "05 mar 1990"}}) {
        ASSERT_TRUE(kit::DeviceSettings::setLocale(c.locale).ok());
        ASSERT_TRUE(kit::DeviceSettings::setTimeZone("Europe/Madrid").ok());
        EXPECT_EQ(birthdayFromText(c.text), localMidnight("Europe/Madrid", 1990, 3, 5)) << c.locale;
    }
}

// The fixed pattern alone cannot read this birthday; the medium style must be read first.
TEST_F(BirthdayPatternTest, AnAmericanMediumDateIsNotLost)
{
    ASSERT_TRUE(kit::DeviceSettings::setLocale("en_US").ok());
    ASSERT_TRUE(kit::DeviceSettings::setTimeZone("America/New_York").ok());
    TimePoint midnight = localMidnight("America/New_York", 2026, 12, 21);
    // Pinning the written form first proves that the text read on the next line really is this
    // locale's medium style.
    ASSERT_EQ(birthdayText(midnight), "Dec 21, 2026");
    EXPECT_EQ(birthdayFromText("Dec 21, 2026"), midnight);
}

}
