/*
 * Formats an instant as English text in the zone the calendar files use, with libical doing the
 * conversion.
 */
#include "store/calendar/WallClockText.h"

#include "store/calendar/CalendarFile.h"

#include <libical/ical.h>

#include <array>
#include <cstdio>

namespace store::calendar {

std::string wallClockText(std::chrono::sys_seconds instant)
{
    static const std::array<const char*, 7> days = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
        "Saturday"};
    static const std::array<const char*, 12> months = {"January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December"};
    icaltimezone* zone = icaltimezone_get_builtin_timezone(eventTimeZone);
    // Without the zone the text is in UTC, as the return type has no room for an error.
    if (zone == nullptr)
        zone = icaltimezone_get_utc_timezone();
    icaltimetype local = icaltime_from_timet_with_zone(static_cast<time_t>(instant.time_since_epoch().count()), 0, zone);
    char text[96];
    // libical counts days from 1 for Sunday, so Saturday's 7 becomes index 6; the remainders keep
    // both indexes inside their arrays.
    std::snprintf(text, sizeof text, "%s %d %s %d, %02d:%02d", days[std::size_t(icaltime_day_of_week(local) - 1) % 7],
        local.day, months[std::size_t(local.month - 1) % 12], local.year, local.hour, local.minute);
    return text;
}

}
