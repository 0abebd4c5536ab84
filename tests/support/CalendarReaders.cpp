/*
 * Reads calendar text into the same plain ReadCalendar by two routes. One parses it in this
 * process with libical and walks the component tree; the other writes it to a temporary file, runs
 * a Python script on that and parses the JSON lines that come back. Zones and events are appended
 * in the order met, which matters because equality compares the lists in order.
 */
#include "support/CalendarReaders.h"

#include "support/TestPaths.h"

#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

using Component = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

// Gives the first property of the kind, or an empty string when there is none. The characters
// belong to libical, so the result is a copy.
std::string textOf(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (property == nullptr)
        return {};
    const char* text = icalvalue_as_ical_string(icalproperty_get_value(property));
    // Unescape what icalvalue_as_ical_string escaped, by asking for the text itself.
    if (icalvalue_isa(icalproperty_get_value(property)) == ICAL_TEXT_VALUE)
        text = icalvalue_get_text(icalproperty_get_value(property));
    return text ? text : "";
}

// Reads a local time by its zone: noon in a zone two hours ahead of UTC counts as 10:00 UTC. A
// time without a zone names no instant, so it is refused, not taken as UTC.
long long secondsOf(icaltimetype time)
{
    if (time.zone == nullptr && !icaltime_is_utc(time))
        throw std::runtime_error("libical read a floating time: its zone was not found");
    return static_cast<long long>(icaltime_as_timet_with_zone(time, time.zone));
}

std::string startZoneOf(icalcomponent* event)
{
    icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
    // Without a TZID the start can be called UTC because eventOf passes it to secondsOf first,
    // which throws on a floating time.
    return tzid ? icalparameter_get_tzid(tzid) : "UTC";
}

ReadCalendarEvent eventOf(icalcomponent* event)
{
    ReadCalendarEvent read;
    read.uid = textOf(event, ICAL_UID_PROPERTY);
    read.summary = textOf(event, ICAL_SUMMARY_PROPERTY);
    read.description = textOf(event, ICAL_DESCRIPTION_PROPERTY);
    read.location = textOf(event, ICAL_LOCATION_PROPERTY);
    read.status = textOf(event, ICAL_STATUS_PROPERTY);
    read.start = secondsOf(icalcomponent_get_dtstart(event));
    read.end = secondsOf(icalcomponent_get_dtend(event));
    read.startZone = startZoneOf(event);
    return read;
}

std::string outputOf(const std::string& command)
{
    std::unique_ptr<FILE, decltype(&::pclose)> pipe(::popen(command.c_str(), "r"), &::pclose);
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, read);
    // Closing by hand gives the exit status; release keeps the unique_ptr from closing the pipe a
    // second time.
    if (::pclose(pipe.release()) != 0)
        throw std::runtime_error("python3's icalendar could not read the calendar: " + output);
    return output;
}

}

ReadCalendar readCalendarWithLibical(const std::string& text)
{
    Component calendar(icalparser_parse_string(text.c_str()), &icalcomponent_free);
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        throw std::runtime_error("libical could not read the calendar");
    // libical parses on past a bad line and leaves an error property in the tree, so a non-null
    // result does not prove the text correct.
    if (icalcomponent_count_errors(calendar.get()) != 0)
        throw std::runtime_error("libical found errors in the calendar: " + text);
    ReadCalendar read;
    if (icalproperty* method = icalcomponent_get_first_property(calendar.get(), ICAL_METHOD_PROPERTY))
        read.method = icalproperty_method_to_string(icalproperty_get_method(method));
    // libical keeps the position of this walk inside the component, so the body must not start
    // another property walk on the same calendar. Of several X-WR-CALNAME lines the last one
    // counts.
    for (icalproperty* x = icalcomponent_get_first_property(calendar.get(), ICAL_X_PROPERTY); x;
         x = icalcomponent_get_next_property(calendar.get(), ICAL_X_PROPERTY))
        if (std::string(icalproperty_get_x_name(x)) == "X-WR-CALNAME")
            read.name = icalproperty_get_x(x);
    for (icalcomponent* zone = icalcomponent_get_first_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT); zone;
         zone = icalcomponent_get_next_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT))
        read.zones.push_back(textOf(zone, ICAL_TZID_PROPERTY));
    for (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        read.events.push_back(eventOf(event));
    return read;
}

ReadCalendar readCalendarWithPython(const std::string& text)
{
    TemporaryFolder folder;
    const auto file = folder.path() / "calendar.ics";
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(file, std::ios::binary) << text;
    const auto script = sourceDir() / "tests/support/read_calendar.py";
    std::istringstream lines(outputOf("/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' 2>&1"));
    ReadCalendar read;
    std::string line;
    // The first line describes the calendar itself; each line after it is one event.
    std::getline(lines, line);
    const auto header = nlohmann::json::parse(line);
    read.method = header.at("method").get<std::string>();
    read.name = header.at("name").get<std::string>();
    read.zones = header.at("zones").get<std::vector<std::string>>();
    while (std::getline(lines, line)) {
        const auto event = nlohmann::json::parse(line);
        // Fills ReadCalendarEvent by position, so this order must follow the order its fields are
        // declared in.
        read.events.push_back({event.at("uid"), event.at("summary"), event.at("description"), event.at("location"),
            event.at("status"), event.at("start"), event.at("end"), event.at("startZone")});
    }
    return read;
}

// Description and location are left out, so two events that differ only there print alike.
std::ostream& operator<<(std::ostream& stream, const ReadCalendarEvent& event)
{
    return stream << "{" << event.uid << ", " << event.summary << ", start " << event.start << " (" << event.startZone
                  << "), end " << event.end << ", " << event.status << "}";
}

}
