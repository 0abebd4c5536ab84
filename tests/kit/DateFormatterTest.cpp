/*
 * Pins how DateFormatter writes and reads times for the locale and time zone held by
 * DeviceSettings. Those settings belong to the whole process, so each test places the device
 * first, and TearDown goes back to the process defaults to keep tests independent. Expected texts
 * are either written out or taken from an ICU formatter made on the spot. The last tests cover the
 * settings themselves: what they refuse, and what they take from the environment.
 */
#include "kit/DateFormatter.h"
#include "kit/DeviceSettings.h"

#include <gtest/gtest.h>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <memory>

namespace {

using kit::DateFormatter;
using kit::DeviceSettings;
using Style = DateFormatter::Style;
using TimePoint = DateFormatter::TimePoint;
using namespace std::chrono;

// Builds the instant from calendar fields without checking them. Hours and minutes are simply
// added to midnight UTC, so an hour of 24 would land on the next day.
TimePoint utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0)
{
    return sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)) + hours(hour) + minutes(minute);
}

// A failed ASSERT leaves only this helper. The calling test runs on with the failure recorded, and
// the time zone is not touched if the locale was refused.
void placeDevice(const std::string& locale, const std::string& timeZone)
{
    ASSERT_TRUE(DeviceSettings::setLocale(locale).ok()) << locale;
    ASSERT_TRUE(DeviceSettings::setTimeZone(timeZone).ok()) << timeZone;
}

class DateFormatterTest : public testing::Test {
protected:
    void TearDown() override { DeviceSettings::useProcessDefaults(); }
};

// What a person in that place sees (ICU 72 data; its time separators are U+202F before "PM").
TEST_F(DateFormatterTest, WritesTheStylesOfTheDeviceLocaleInTheDeviceTimeZone)
{
    struct Case { const char* locale; const char* timeZone; Style date; Style time; std::string expected; };
    // Half an hour before midnight UTC makes a wrong zone show in the date too: Madrid is one hour
    // ahead, so it is 00:30 on the 22nd there, and 8:30 on the 22nd in Tokyo.
    const TimePoint lateEvening = utc(2026, 12, 21, 23, 30);
    const Case cases[] = {
        {"en_US", "UTC", Style::mediumStyle, Style::noStyle, "Dec 21, 2026"},
        {"en_US", "UTC", Style::mediumStyle, Style::shortStyle, "Dec 21, 2026, 11:30\u202FPM"},
        {"en_GB", "UTC", Style::mediumStyle, Style::shortStyle, "21 Dec 2026, 23:30"},
        {"en_GB", "Europe/Madrid", Style::mediumStyle, Style::shortStyle, "22 Dec 2026, 00:30"},
        {"es_ES", "Europe/Madrid", Style::mediumStyle, Style::noStyle, "22 dic 2026"},
        {"de_DE", "Europe/Madrid", Style::mediumStyle, Style::shortStyle, "22.12.2026, 00:30"},
        {"ja_JP", "Asia/Tokyo", Style::mediumStyle, Style::shortStyle, "2026/12/22 8:30"},
        {"en_US", "UTC", Style::noStyle, Style::shortStyle, "11:30\u202FPM"},
        {"en_US", "UTC", Style::fullStyle, Style::noStyle, "Monday, December 21, 2026"},
        {"en_US", "UTC", Style::noStyle, Style::noStyle, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.timeZone);
        placeDevice(c.locale, c.timeZone);
        EXPECT_EQ(DateFormatter(c.date, c.time).string(lateEvening), c.expected);
    }
}

TEST_F(DateFormatterTest, FixedPatternUsesTheLocaleMonthNames)
{
    struct Case { const char* locale; std::string expected; };
    for (const Case& c : {Case{"en_GB", "05 Mar 1990"}, Case{"es_ES", "05 mar 1990"}, Case{"de_DE", "05 März 1990"}}) {
        placeDevice(c.locale, "Europe/Madrid");
        DateFormatter formatter;
        formatter.setDateFormat("dd MMM yyyy");
        EXPECT_EQ(formatter.string(utc(1990, 3, 5, 12)), c.expected) << c.locale;
        // The text carries no time of day, so reading gives midnight on 5 March in the device
        // zone. Madrid is one hour ahead of UTC in March 1990, which makes that 23:00 UTC on the
        // 4th.
        EXPECT_EQ(formatter.date(c.expected), utc(1990, 3, 4, 23)) << c.locale << ": midnight in Madrid";
    }
}

TEST_F(DateFormatterTest, ReadingIsStrictAndAnswersAbsentForTextThatDoesNotFullyMatch)
{
    placeDevice("en_US", "UTC");
    DateFormatter medium(Style::mediumStyle, Style::noStyle);
    EXPECT_EQ(medium.date("Dec 21, 2026"), utc(2026, 12, 21));
    // Strict reading turns down trailing text, another locale's field order, a missing year and
    // bytes that are not UTF-8. Feb 30 must not roll over to March 2, as a lenient ICU parser
    // would make it.
    for (const char* text : {"", "   ", "Dec 21, 2026 and more", "Feb 30, 2026", "21 Dec 2026", "Dec 21", "yesterday", "\xff\xfe"})
        EXPECT_EQ(medium.date(text), std::nullopt) << '"' << text << '"';
    // With neither styles nor a pattern there is nothing to match against, so even a well-formed
    // date is absent.
    DateFormatter nothing;
    EXPECT_EQ(nothing.date("Dec 21, 2026"), std::nullopt);
}

TEST_F(DateFormatterTest, OneFormatterFollowsTheDeviceWhenItsLocaleOrTimeZoneChanges)
{
    // Made before the device is placed, so the formatter must look at the settings on each call
    // and not only when it is constructed.
    DateFormatter formatter(Style::mediumStyle, Style::shortStyle);
    const TimePoint when = utc(2026, 6, 1, 10, 0);
    placeDevice("en_US", "UTC");
    EXPECT_EQ(formatter.string(when), "Jun 1, 2026, 10:00\u202FAM");
    placeDevice("de_DE", "UTC");
    EXPECT_EQ(formatter.string(when), "01.06.2026, 10:00");
    placeDevice("de_DE", "Asia/Tokyo");
    EXPECT_EQ(formatter.string(when), "01.06.2026, 19:00");
    // Going back to the first place checks that nothing from the German or Tokyo setting is left
    // in use.
    placeDevice("en_US", "UTC");
    EXPECT_EQ(formatter.string(when), "Jun 1, 2026, 10:00\u202FAM");
    // A pattern replaces both styles. Setting a style afterwards drops the pattern again, and the
    // short time style from the constructor comes back with it.
    formatter.setDateFormat("yyyy");
    EXPECT_EQ(formatter.string(when), "2026");
    formatter.setDateStyle(Style::shortStyle);
    EXPECT_EQ(formatter.string(when), "6/1/26, 10:00\u202FAM");
}

// The cached formatters must write exactly what a freshly made ICU formatter writes.
TEST_F(DateFormatterTest, WritesWhatAFreshIcuFormatterWrites)
{
    // The two arrays run in parallel: index d or t must name the same style in both.
    const Style styles[] = {Style::noStyle, Style::shortStyle, Style::mediumStyle, Style::longStyle, Style::fullStyle};
    const icu::DateFormat::EStyle icuStyles[] = {icu::DateFormat::kNone, icu::DateFormat::kShort,
        icu::DateFormat::kMedium, icu::DateFormat::kLong, icu::DateFormat::kFull};
    for (const char* locale : {"en_US", "ca_ES", "ja_JP"}) {
        placeDevice(locale, "America/New_York");
        for (int d = 0; d < 5; ++d) {
            // Skips the pair with no date and no time, whose empty text is checked above. That
            // leaves 24 pairs for each locale.
            for (int t = d == 0 ? 1 : 0; t < 5; ++t) {
                std::unique_ptr<icu::DateFormat> bare(icu::DateFormat::createDateTimeInstance(icuStyles[d], icuStyles[t], icu::Locale(locale)));
                // ICU takes ownership of the zone here, so it must not be deleted by the test.
                bare->adoptTimeZone(icu::TimeZone::createTimeZone("America/New_York"));
                // Midnight UTC in 1970 is still 31 December 1969 in New York, 2000 gives a leap
                // day, and 7:30 UTC on 8 March 2026 is half an hour after clocks there go forward.
                for (TimePoint when : {utc(1970, 1, 1), utc(2000, 2, 29, 12, 5), utc(2026, 3, 8, 7, 30)}) {
                    icu::UnicodeString expected;
                    std::string expectedText;
                    // ICU counts time as a double of milliseconds since 1970.
                    bare->format(double(duration_cast<milliseconds>(when.time_since_epoch()).count()), expected).toUTF8String(expectedText);
                    EXPECT_EQ(DateFormatter(styles[d], styles[t]).string(when), expectedText) << locale << " " << d << " " << t;
                }
            }
        }
    }
}

TEST_F(DateFormatterTest, UnknownLocalesAndTimeZonesAreRefusedAndChangeNothing)
{
    // Known values are set first, so a refused call that changed something anyway would show at
    // the end.
    placeDevice("ca_ES", "Europe/Madrid");
    for (const char* locale : {"", "xx_YY", "not a locale"}) {
        auto result = DeviceSettings::setLocale(locale);
        ASSERT_FALSE(result.ok()) << locale;
        EXPECT_EQ(result.error().reason, "settings_locale");
    }
    for (const char* zone : {"", "Mars/Olympus", "Europe/Madird"}) {
        auto result = DeviceSettings::setTimeZone(zone);
        ASSERT_FALSE(result.ok()) << zone;
        EXPECT_EQ(result.error().reason, "settings_time_zone");
    }
    EXPECT_EQ(DeviceSettings::locale(), "ca_ES");
    EXPECT_EQ(DeviceSettings::timeZone(), "Europe/Madrid");
    // A hyphen is accepted too, and the name is kept in the form with an underscore.
    ASSERT_TRUE(DeviceSettings::setLocale("es-ES").ok());
    EXPECT_EQ(DeviceSettings::locale(), "es_ES");
}

// Sets a variable for one scope, or removes it when the value is null, and puts the old state back
// at the end. Only the pointer to the name is kept, so the name must outlive the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // Copied before the change, because setenv may invalidate the pointer from getenv. The
        // optional tells a variable that was unset from one that was empty.
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(DateFormatterTest, ProcessDefaultsComeFromTheEnvironment)
{
    struct Case { const char* lcAll; const char* lcTime; const char* lang; const char* tz; const char* locale; const char* zone; };
    // LC_ALL wins over LC_TIME, and LC_TIME over LANG. The encoding after the dot is dropped.
    const Case cases[] = {
        {nullptr, nullptr, "ca_ES.UTF-8", "Asia/Tokyo", "ca_ES", "Asia/Tokyo"},
        {nullptr, "de_DE.UTF-8", "ca_ES.UTF-8", "Europe/Madrid", "de_DE", "Europe/Madrid"},
        {"ja_JP.UTF-8", "de_DE.UTF-8", "ca_ES.UTF-8", "UTC", "ja_JP", "UTC"},
        {nullptr, nullptr, "C", "UTC", "en_US_POSIX", "UTC"},
    };
    for (const Case& c : cases) {
        // These must be set before the defaults are read. They are undone at the end of each
        // round, so TearDown reads the real environment again.
        ScopedEnvironment lcAll("LC_ALL", c.lcAll), lcTime("LC_TIME", c.lcTime), lang("LANG", c.lang), tz("TZ", c.tz);
        DeviceSettings::useProcessDefaults();
        EXPECT_EQ(DeviceSettings::locale(), c.locale);
        EXPECT_EQ(DeviceSettings::timeZone(), c.zone);
    }
}

}
