/*
 * Turns dates into text and back under two conventions. Writing and reading start from the same
 * formatter for each convention, which is what lets a field's text be read back. The last two
 * functions only choose between the conventions.
 */
#include "app/toolkit/DateConventions.h"

#include "kit/DateFormatter.h"

namespace {

using Style = kit::DateFormatter::Style;

constexpr const char* birthdayPattern = "dd MMM yyyy";

kit::DateFormatter eventFormatter() { return {Style::mediumStyle, Style::shortStyle}; }
kit::DateFormatter birthdayFormatter() { return {Style::mediumStyle, Style::noStyle}; }

kit::DateFormatter birthdayPatternFormatter()
{
    kit::DateFormatter formatter;
    formatter.setDateFormat(birthdayPattern);
    return formatter;
}

}

std::string eventDateText(TimePoint date)
{
    return eventFormatter().string(date);
}

std::optional<TimePoint> eventDateFromText(std::string_view text)
{
    return eventFormatter().date(text);
}

std::string birthdayText(TimePoint birthday)
{
    return birthdayFormatter().string(birthday);
}

std::optional<TimePoint> birthdayFromText(std::string_view text)
{
    // In en_US "05 Mar 1990" does not fit the medium style, which writes "Mar 5, 1990", so it
    // falls through to the fixed pattern. Text that fits neither gives an absent result.
    if (auto date = birthdayFormatter().date(text))
        return date;
    return birthdayPatternFormatter().date(text);
}

std::string dateText(TimePoint date, DateConvention convention)
{
    return convention == DateConvention::eventDate ? eventDateText(date) : birthdayText(date);
}

std::optional<TimePoint> dateFromText(std::string_view text, DateConvention convention)
{
    return convention == DateConvention::eventDate ? eventDateFromText(text) : birthdayFromText(text);
}
