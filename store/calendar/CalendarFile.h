#pragma once

// writeCalendarFile: a calendar file (RFC 5545, text/calendar) holding events, written by
// libical, with each start in Europe/Madrid local time and that zone's VTIMEZONE.
//
//   store::calendar::CalendarFile file{.events = {event}, .method = CalendarMethod::publish,
//                                      .stamp = now};
//   base::Result<std::string> text = store::calendar::writeCalendarFile(file);
//
// A start is written as Madrid's wall-clock time (DTSTART;TZID=Europe/Madrid:...), which a
// calendar shows as the organiser meant it and moves with the zone's rules. One kind of
// instant cannot be said that way: a wall-clock time that occurs twice (02:30 on the last
// Sunday of October comes once in summer time and again an hour later in winter time),
// which RFC 5545 reads as the first of the two and some readers as the second. Such a
// start (or end) is written in UTC instead (DTSTART:...Z), which every reader takes for
// the one instant it is. A wall-clock time that does not exist (02:30 on the last Sunday
// of March) never arises: every instant has exactly one Madrid time.

#include "store/calendar/CalendarEvent.h"

#include "base/Result.h"

#include <chrono>
#include <string>
#include <vector>

namespace store::calendar {

// What the file asks of its reader (the METHOD property, RFC 5546).
enum class CalendarMethod {
    none,    // a plain calendar, as a subscription feed is
    publish, // "here are events": a file to open, an attachment for information
    request, // an organiser's invitation or its update
    cancel,  // an organiser calling events off
};

struct CalendarFile {
    std::vector<CalendarEvent> events{};
    CalendarMethod method = CalendarMethod::publish;
    std::string name{};            // the calendar's name for a subscriber (X-WR-CALNAME); may be empty
    std::chrono::sys_seconds stamp{};// when this file was written (each event's DTSTAMP)
};

// The file's text, lines ended with CRLF and folded at 75 octets as RFC 5545 says.
// Fails (internal) only when the system has no data for Europe/Madrid (tzdata).
base::Result<std::string> writeCalendarFile(const CalendarFile& file);

// The zone every event is written in.
inline constexpr const char* eventTimeZone = "Europe/Madrid";

}
