#pragma once

// DateFormatter: dates to text and back in the device's locale and time zone, with the
// platform's date and time styles or a fixed pattern. Backed by ICU, whose locale data
// and patterns are the ones phones use.
//
//   kit::DateFormatter formatter;
//   formatter.setDateStyle(kit::DateFormatter::Style::mediumStyle);
//   formatter.setTimeStyle(kit::DateFormatter::Style::shortStyle);
//   std::string text = formatter.string(when);      // en_US: "Dec 21, 2026, 9:30 AM"
//   std::optional<kit::DateFormatter::TimePoint> back = formatter.date(text);
//
//   formatter.setDateFormat("dd MMM yyyy");          // a fixed ICU pattern instead of styles
//
// The locale and time zone are DeviceSettings' at the moment of each conversion, so a
// formatter follows the device when it moves. Reading is strict (not lenient): the whole
// text must match the styles or the pattern, and every field must be in range; otherwise
// the answer is absent. A date-only style or pattern reads back to midnight of that day in
// the device's time zone. Precision is the millisecond.
//
// Making a DateFormatter is cheap: the ICU formatters behind it are made once for each
// (locale, time zone, styles or pattern) and kept for the life of the process, so code
// that makes a formatter per conversion pays about what one long-lived ICU formatter costs.
//
// Main thread only: the cache of ICU formatters is shared by every DateFormatter.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class DateFormatter {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // The platform's styles; noStyle leaves that part (date or time) out.
    enum class Style { noStyle, shortStyle, mediumStyle, longStyle, fullStyle };

    // No date, no time: writes "" and reads nothing until a style or pattern is set.
    DateFormatter() = default;
    DateFormatter(Style dateStyle, Style timeStyle) : m_dateStyle(dateStyle), m_timeStyle(timeStyle) {}

    Style dateStyle() const { return m_dateStyle; }
    Style timeStyle() const { return m_timeStyle; }
    // Setting a style drops a fixed pattern, as on the phone platform.
    void setDateStyle(Style style);
    void setTimeStyle(Style style);

    // The fixed ICU pattern ("dd MMM yyyy"), or "" when the styles apply.
    const std::string& dateFormat() const { return m_pattern; }
    void setDateFormat(std::string pattern);

    // `date` as text; "" when neither a style nor a valid pattern is set.
    std::string string(TimePoint date) const;
    // The moment `text` names, or absent when it does not fully match.
    std::optional<TimePoint> date(std::string_view text) const;

private:
    Style m_dateStyle = Style::noStyle;
    Style m_timeStyle = Style::noStyle;
    std::string m_pattern;
};

}
