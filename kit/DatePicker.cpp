/*
 * Holds a date within optional limits. Program changes go through setDate(), which clamps and
 * stays silent; spinTo() uses the same path and then sends valueChanged itself.
 */
#include "kit/DatePicker.h"

namespace kit {

DatePicker::DatePicker(Rect frame)
    : Control(frame)
    , m_date(std::chrono::system_clock::now())
{
}

void DatePicker::setDatePickerMode(DatePickerMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    setNeedsDisplay();
}

DatePicker::TimePoint DatePicker::clamped(TimePoint date) const
{
    if (m_minimumDate && date < *m_minimumDate)
        date = *m_minimumDate;
    // With crossed limits the maximum wins, as the platform's does.
    if (m_maximumDate && date > *m_maximumDate)
        date = *m_maximumDate;
    return date;
}

void DatePicker::setDate(TimePoint date, Animated)
{
    date = clamped(date);
    if (date == m_date)
        return;
    m_date = date;
    setNeedsDisplay();
}

// Setting the present date again clamps it to the new limits.
void DatePicker::applyLimits() { setDate(m_date); }

void DatePicker::setMinimumDate(std::optional<TimePoint> date)
{
    m_minimumDate = date;
    applyLimits();
    // The limits changed even if the date did not, so setDate() may not have asked for a redraw.
    setNeedsDisplay();
}

void DatePicker::setMaximumDate(std::optional<TimePoint> date)
{
    m_maximumDate = date;
    applyLimits();
    setNeedsDisplay();
}

bool DatePicker::spinTo(TimePoint date)
{
    if (!isEnabled() || !acceptsTouches())
        return false;
    // Compared after clamping: at the maximum, spinning further sends nothing but still returns
    // true.
    TimePoint before = m_date;
    setDate(date, Animated::yes);
    if (m_date != before)
        sendActions(ControlEvent::valueChanged);
    return true;
}

}
