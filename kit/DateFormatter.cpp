/*
 * Turns dates into text and back through ICU formatters shared by the whole process. Both
 * directions ask cachedFormat() for the formatter that fits the styles or pattern and the device's
 * present locale and time zone. It tries the last one used, then a map, and builds a formatter
 * only when the map has none. A null formatter means there is nothing to write or read with.
 */
#include "kit/DateFormatter.h"

#include "kit/DeviceSettings.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace kit {

namespace {

using Style = DateFormatter::Style;

// Holds everything that makeFormat() reads, so two equal keys can share one formatter. A new input
// to makeFormat() must be added here and to the comparison, or the map would return the wrong
// formatter.
struct FormatKey {
    std::string locale;
    std::string timeZone;
    Style dateStyle;
    Style timeStyle;
    std::string pattern;

    friend bool operator<(const FormatKey& a, const FormatKey& b)
    {
        return std::tie(a.locale, a.timeZone, a.dateStyle, a.timeStyle, a.pattern)
            < std::tie(b.locale, b.timeZone, b.dateStyle, b.timeStyle, b.pattern);
    }
};

icu::DateFormat::EStyle icuStyle(Style style)
{
    switch (style) {
    case Style::noStyle: return icu::DateFormat::kNone;
    case Style::shortStyle: return icu::DateFormat::kShort;
    case Style::mediumStyle: return icu::DateFormat::kMedium;
    case Style::longStyle: return icu::DateFormat::kLong;
    case Style::fullStyle: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// Null when the key names nothing to write (no styles) or ICU refuses the pattern.
std::unique_ptr<icu::DateFormat> makeFormat(const FormatKey& key)
{
    icu::Locale locale(key.locale.c_str());
    std::unique_ptr<icu::DateFormat> format;
    // A pattern takes precedence over the styles, which are then ignored though they remain part
    // of the key.
    if (!key.pattern.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(key.pattern), locale, status);
        if (U_FAILURE(status))
            return nullptr;
    } else if (key.dateStyle != Style::noStyle || key.timeStyle != Style::noStyle) {
        format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(key.dateStyle), icuStyle(key.timeStyle), locale));
    }
    if (!format)
        return nullptr;
    // The format takes ownership of the new time zone, so it is not deleted here.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(key.timeZone)));
    format->setLenient(false);
    return format;
}

// The cache answers the common case (the same conversion as last time, on an unchanged
// device) without building a key; everything else goes through the map.
icu::DateFormat* cachedFormat(Style dateStyle, Style timeStyle, const std::string& pattern)
{
    struct LastUse {
        // DeviceSettings starts its generation at 1, so 0 cannot match and the first call goes to
        // the map.
        std::uint64_t generation = 0;
        Style dateStyle = Style::noStyle;
        Style timeStyle = Style::noStyle;
        std::string pattern;
        icu::DateFormat* format = nullptr;
    };
    static std::map<FormatKey, std::unique_ptr<icu::DateFormat>> formats;
    static LastUse last;

    std::uint64_t generation = DeviceSettings::generation();
    if (last.generation == generation && last.dateStyle == dateStyle && last.timeStyle == timeStyle && last.pattern == pattern)
        return last.format;
    FormatKey key{DeviceSettings::locale(), DeviceSettings::timeZone(), dateStyle, timeStyle, pattern};
    auto found = formats.find(key);
    // A null result is stored too, so a refused pattern is not compiled again on later calls.
    if (found == formats.end())
        found = formats.emplace(key, makeFormat(key)).first;
    // The raw pointer stays valid because map entries do not move when others are inserted, and
    // nothing is erased from this map.
    last = {generation, dateStyle, timeStyle, pattern, found->second.get()};
    return last.format;
}

}

void DateFormatter::setDateStyle(Style style)
{
    m_dateStyle = style;
    m_pattern.clear();
}

void DateFormatter::setTimeStyle(Style style)
{
    m_timeStyle = style;
    m_pattern.clear();
}

void DateFormatter::setDateFormat(std::string pattern)
{
    m_pattern = std::move(pattern);
}

std::string DateFormatter::string(TimePoint date) const
{
    icu::DateFormat* format = cachedFormat(m_dateStyle, m_timeStyle, m_pattern);
    if (!format)
        return {};
    // UDate counts milliseconds since the Unix epoch, so finer parts of the time point are cut
    // off.
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch());
    icu::UnicodeString text;
    format->format(UDate(milliseconds.count()), text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

std::optional<DateFormatter::TimePoint> DateFormatter::date(std::string_view text) const
{
    icu::DateFormat* format = cachedFormat(m_dateStyle, m_timeStyle, m_pattern);
    if (!format || text.empty())
        return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    icu::ParsePosition position(0);
    UDate parsed = format->parse(input, position);
    // ICU may stop early and still report success, so the end position must equal the input
    // length: with "dd MMM yyyy", "21 Dec 2026x" stops at 11 of 12 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || !std::isfinite(parsed))
        return std::nullopt;
    auto milliseconds = std::chrono::milliseconds(std::llround(parsed));
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(milliseconds));
}

}
