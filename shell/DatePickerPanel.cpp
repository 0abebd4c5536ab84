#include "shell/DatePickerPanel.h"

#include "shell/QtConversions.h"

#include "kit/DeviceSettings.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>

#include <chrono>

namespace shell {

namespace {

// Falls back to the desktop's own zone when the configured zone name is not one Qt knows. The
// picker's date is cut to whole milliseconds, the finest unit QDateTime holds.
QDateTime localTime(kit::DatePicker::TimePoint date)
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    QTimeZone zone(QByteArray::fromStdString(kit::DeviceSettings::timeZone()));
    return QDateTime::fromMSecsSinceEpoch(ms, zone.isValid() ? zone : QTimeZone::systemTimeZone());
}

kit::DatePicker::TimePoint toTimePoint(const QDateTime& time)
{
    return kit::DatePicker::TimePoint(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// Wheels wrap around within their range, as the platform's do; the year does not.
int wrapped(int value, int steps, int first, int count)
{
    // The remainder is negative after a step back past the start, so one count is added. In a
    // month of 31 days, 31 and +1 give offset 31 % 31 = 0, so day 1; 1 and -1 give offset -1, then
    // 30, so day 31.
    int offset = (value - first + steps) % count;
    return first + (offset < 0 ? offset + count : offset);
}

int partValue(const QDateTime& time, DatePickerPanel::Part part)
{
    switch (part) {
    case DatePickerPanel::Part::day:
        return time.date().day();
    case DatePickerPanel::Part::month:
        return time.date().month();
    case DatePickerPanel::Part::year:
        return time.date().year();
    case DatePickerPanel::Part::hour:
        return time.time().hour();
    case DatePickerPanel::Part::minute:
        return time.time().minute();
    }
    return 0;
}

// Moves one part and leaves the others alone: nothing carries over. December stepped by +1 becomes
// January of the same year, and 23 hours stepped by +1 becomes 0 on the same day. Seconds and
// milliseconds stay as they were.
QDateTime withPart(const QDateTime& time, DatePickerPanel::Part part, int steps)
{
    QDate date = time.date();
    QTime clock = time.time();
    int day = date.day(), month = date.month(), year = date.year();
    switch (part) {
    case DatePickerPanel::Part::day:
        day = wrapped(day, steps, 1, date.daysInMonth());
        break;
    case DatePickerPanel::Part::month:
        month = wrapped(month, steps, 1, 12);
        break;
    case DatePickerPanel::Part::year:
        year += steps;
        break;
    case DatePickerPanel::Part::hour:
        clock = QTime(wrapped(clock.hour(), steps, 0, 24), clock.minute(), clock.second(), clock.msec());
        break;
    case DatePickerPanel::Part::minute:
        clock = QTime(clock.hour(), wrapped(clock.minute(), steps, 0, 60), clock.second(), clock.msec());
        break;
    }
    // A day past the end of the new month falls back to its last day (31 March -> February).
    QDate first(year, month, 1);
    // For 31 March and a month step of +1, first is 1 April with 30 days, so the day becomes
    // min(31, 30) = 30.
    QDate moved(year, month, std::min(day, first.daysInMonth()));
    return QDateTime(moved, clock, time.timeZone());
}

QString partText(const QDateTime& time, DatePickerPanel::Part part)
{
    int value = partValue(time, part);
    switch (part) {
    case DatePickerPanel::Part::month:
        return QLocale::system().monthName(value, QLocale::ShortFormat);
    case DatePickerPanel::Part::hour:
    case DatePickerPanel::Part::minute:
        // Pads to two digits, so five past the hour reads "05".
        return QString("%1").arg(value, 2, 10, QChar('0'));
    case DatePickerPanel::Part::day:
    case DatePickerPanel::Part::year:
        break;
    }
    return QString::number(value);
}

}

// Keeps a reference, so the picker must outlive the panel. The columns are fixed here; a later
// change of the picker's mode needs a new panel. A countdown timer gets the same hour and minute
// wheels as a time.
DatePickerPanel::DatePickerPanel(const kit::DatePicker& picker) : m_picker(picker)
{
    switch (picker.datePickerMode()) {
    case kit::DatePickerMode::date:
        m_parts = {Part::day, Part::month, Part::year};
        break;
    case kit::DatePickerMode::time:
    case kit::DatePickerMode::countDownTimer:
        m_parts = {Part::hour, Part::minute};
        break;
    case kit::DatePickerMode::dateAndTime:
        m_parts = {Part::day, Part::month, Part::year, Part::hour, Part::minute};
        break;
    }
}

QRectF DatePickerPanel::columnRect(std::size_t column) const
{
    // Columns share the frame's width equally: at 300 wide with three parts, column 1 runs from
    // 100 to 200.
    double width = m_picker.frame().width() / double(m_parts.size());
    return {double(column) * width, 0, width, m_picker.frame().height()};
}

std::optional<std::size_t> DatePickerPanel::columnAt(double x) const
{
    // The left edge belongs to a column and the right edge to the next, so a point on a shared
    // border matches one column.
    for (std::size_t column = 0; column < m_parts.size(); ++column) {
        QRectF rect = columnRect(column);
        if (x >= rect.left() && x < rect.right())
            return column;
    }
    return std::nullopt;
}

int DatePickerPanel::directionAt(const kit::DatePicker& picker, double y)
{
    // With a height of 216 the middle is 108 and the band runs from 90 up to, but not including,
    // 126: y = 89 gives -1, y = 90 gives 0 and y = 126 gives 1.
    double middle = picker.frame().height() / 2;
    if (y < middle - rowHeight / 2)
        return -1;
    if (y >= middle + rowHeight / 2)
        return 1;
    return 0;
}

kit::DatePicker::TimePoint DatePickerPanel::stepped(std::size_t column, int steps) const
{
    // A column that does not exist or a zero step gives back the date untouched, without the
    // rounding to milliseconds.
    if (column >= m_parts.size() || steps == 0)
        return m_picker.date();
    return toTimePoint(withPart(localTime(m_picker.date()), m_parts[column], steps));
}

DatePickerPanel::Wheel DatePickerPanel::wheel(std::size_t column) const
{
    if (column >= m_parts.size())
        return {};
    constexpr int yearsAround = 100;
    QDateTime now = localTime(m_picker.date());
    Part part = m_parts[column];
    Wheel shown{partValue(now, part), partText(now, part), 0, 0};
    switch (part) {
    case Part::day:
        shown.minimum = 1, shown.maximum = now.date().daysInMonth();
        break;
    case Part::month:
        shown.minimum = 1, shown.maximum = 12;
        break;
    case Part::year:
        shown.minimum = shown.value - yearsAround, shown.maximum = shown.value + yearsAround;
        break;
    case Part::hour:
        shown.maximum = 23;
        break;
    case Part::minute:
        shown.maximum = 59;
        break;
    }
    return shown;
}

void DatePickerPanel::paint(QPainter& painter, QPointF origin, std::optional<std::size_t> focused) const
{
    QRectF area(origin, QSizeF(m_picker.frame().width(), m_picker.frame().height()));
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, QColor(209, 212, 217));
    // Uses the same middle and row height as directionAt, so the white band drawn is the band
    // where a click gives 0.
    double middleTop = area.top() + area.height() / 2 - rowHeight / 2;
    painter.fillRect(QRectF(area.left(), middleTop, area.width(), rowHeight), Qt::white);
    painter.setFont(toQFont(kit::Font::systemFont(20)));
    QDateTime now = localTime(m_picker.date());
    bool enabled = m_picker.isEnabled();
    for (std::size_t column = 0; column < m_parts.size(); ++column) {
        QRectF rect = columnRect(column).translated(origin);
        for (int step = -1; step <= 1; ++step) {
            QRectF row(rect.left(), middleTop + step * rowHeight, rect.width(), rowHeight);
            painter.setPen(step == 0 && enabled ? QColor(0, 0, 0) : QColor(128, 128, 128));
            painter.drawText(row, Qt::AlignCenter, partText(withPart(now, m_parts[column], step), m_parts[column]));
        }
        // An empty focused equals no column, so no outline is drawn then.
        if (focused == column) {
            painter.setPen(QPen(toQColor(kit::Color::systemBlue()), 1.5));
            painter.drawRect(QRectF(rect.left() + 2, middleTop + 1, rect.width() - 4, rowHeight - 2));
        }
    }
    painter.restore();
}

}
