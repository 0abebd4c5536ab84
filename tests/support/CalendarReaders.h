#pragma once

// Two readers of calendar files, written apart from each other, so that a test holds what
// Zelvio writes against both: libical (what wrote it) and Python's icalendar.
//
//   auto events = testsupport::readCalendarWithLibical(text);
//   auto same = testsupport::readCalendarWithPython(text);
//   EXPECT_EQ(events, same);
//
// Each throws std::runtime_error on a file it cannot read.

#include <string>
#include <vector>

namespace testsupport {

struct ReadCalendarEvent {
    std::string uid;
    std::string summary;
    std::string description;
    std::string location;
    std::string status;     // "CONFIRMED", "CANCELLED"
    long long start = 0;    // seconds since 1970, UTC
    long long end = 0;
    std::string startZone;  // DTSTART's TZID, or "UTC" for a time written in UTC

    friend bool operator==(const ReadCalendarEvent&, const ReadCalendarEvent&) = default;
};

struct ReadCalendar {
    std::string method;                // "PUBLISH", or empty
    std::string name;                  // X-WR-CALNAME
    std::vector<std::string> zones;    // the TZIDs of its VTIMEZONEs
    std::vector<ReadCalendarEvent> events;

    friend bool operator==(const ReadCalendar&, const ReadCalendar&) = default;
};

ReadCalendar readCalendarWithLibical(const std::string& text);
ReadCalendar readCalendarWithPython(const std::string& text);

// For a failing test's message.
std::ostream& operator<<(std::ostream& stream, const ReadCalendarEvent& event);

}
