#include "events/discover/AttendanceTexts.h"

std::string attendanceText(const store::Attendance& attendance)
{
    std::string text = std::to_string(attendance.going);
    if (attendance.capacity)
        text += " of " + std::to_string(*attendance.capacity);
    text += " going";
    if (attendance.waiting > 0)
        text += ", " + std::to_string(attendance.waiting) + " waiting";
    return text;
}

std::string standingText(const store::Attendance& attendance)
{
    if (!attendance.joined)
        return attendance.isFull() ? "Full: join the waitlist" : "";
    if (attendance.joined->status == store::JoinStatus::going)
        return "Going";
    return "Waitlist: " + ordinalText(attendance.joined->position.value_or(1));
}

std::string ordinalText(int number)
{
    const char* suffix = "th";
    int lastTwo = number % 100;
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
