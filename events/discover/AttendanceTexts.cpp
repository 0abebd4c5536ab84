/*
 * Turns an attendance into the short texts of the detail screens: each phrase is looked up in the
 * desktop's language first, and its numbers are filled in afterwards.
 */
#include "events/discover/AttendanceTexts.h"

#include "kit/Localization.h"

std::string attendanceText(const store::Attendance& attendance)
{
    std::string going = std::to_string(attendance.going);
    std::string text = attendance.capacity
        ? kit::filledIn(kit::localized("AttendanceTexts", "%1 of %2 going"), {going, std::to_string(*attendance.capacity)})
        : kit::filledIn(kit::localized("AttendanceTexts", "%1 going"), {going});
    if (attendance.waiting > 0)
        text += kit::filledIn(kit::localized("AttendanceTexts", ", %1 waiting"), {std::to_string(attendance.waiting)});
    return text;
}

std::string standingText(const store::Attendance& attendance)
{
    if (!attendance.joined)
        return attendance.isFull() ? kit::localized("AttendanceTexts", "Full: join the waitlist") : "";
    if (attendance.joined->status == store::JoinStatus::going)
        return kit::localized("AttendanceTexts", "Going");
    // A waiting join that carries no position is shown as the first in line.
    return kit::filledIn(kit::localized("AttendanceTexts", "Waitlist: %1"), {ordinalText(attendance.joined->position.value_or(1))});
}

std::string ordinalText(int number)
{
    if (auto written = kit::localizedOrdinal(number))
        return *written;
    const char* suffix = "th";
    int lastTwo = number % 100;
    // The last two digits are tested first because 11, 12 and 13 keep "th": 112 leaves 12 and
    // skips the switch, while 122 leaves 22, then 2, and becomes "122nd".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (number % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return std::to_string(number) + suffix;
}
