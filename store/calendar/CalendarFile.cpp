/*
 * Turns events into the text of one calendar file by building a tree of libical components and
 * printing it. The zone is loaded first, so that a missing zone ends the work before anything is
 * built. The calendar's own properties come next, then one time zone component reaching back past
 * the earliest start, then a component for each event. What is added to a component belongs to it,
 * so the handle on the root frees the whole tree.
 */
#include "store/calendar/CalendarFile.h"

#include "store/calendar/IcalHandles.h"
#include "store/calendar/MadridTime.h"

#include <algorithm>
#include <cstdlib>

namespace store::calendar {

namespace {

constexpr const char* productId = "-//Zelvio//Zelvio events//EN";

icalproperty_method methodProperty(CalendarMethod method)
{
    switch (method) {
    case CalendarMethod::publish: return ICAL_METHOD_PUBLISH;
    case CalendarMethod::request: return ICAL_METHOD_REQUEST;
    case CalendarMethod::cancel: return ICAL_METHOD_CANCEL;
    case CalendarMethod::none: break;
    }
    return ICAL_METHOD_NONE;
}

// Taking libical's constructor as `make` lets one function serve the title, description and place;
// an empty text leaves its property out instead of writing a blank one.
void addText(icalcomponent* component, icalproperty* (*make)(const char*), const std::string& text)
{
    if (!text.empty())
        icalcomponent_add_property(component, make(text.c_str()));
}

// The component returned has no owner until the caller adds it to a calendar. The end is worked
// out from the length: a start at 19:00 with the default two hours ends at 21:00.
icalcomponent* eventComponent(const CalendarEvent& event, const MadridTime& madrid, std::chrono::sys_seconds stamp)
{
    icalcomponent* component = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(component, icalproperty_new_uid(event.uid.c_str()));
    icalcomponent_add_property(component, icalproperty_new_dtstamp(utcTime(stamp)));
    icalcomponent_add_property(component, madrid.dateTimeProperty(ICAL_DTSTART_PROPERTY, event.start));
    icalcomponent_add_property(component, madrid.dateTimeProperty(ICAL_DTEND_PROPERTY, event.start + event.length));
    addText(component, icalproperty_new_summary, event.title);
    addText(component, icalproperty_new_description, event.description);
    addText(component, icalproperty_new_location, event.place);
    icalcomponent_add_property(component, icalproperty_new_status(
        event.status == EventStatus::cancelled ? ICAL_STATUS_CANCELLED : ICAL_STATUS_CONFIRMED));
    icalcomponent_add_property(component, icalproperty_new_sequence(event.sequence));
    if (event.lastModified)
        icalcomponent_add_property(component, icalproperty_new_lastmodified(utcTime(*event.lastModified)));
    return component;
}

// `events` must not be empty: the result of the search is dereferenced without a check, so the
// caller tests first.
std::chrono::sys_seconds earliestStart(const std::vector<CalendarEvent>& events)
{
    auto earliest = std::min_element(events.begin(), events.end(),
        [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
    return earliest->start;
}

}

base::Result<std::string> writeCalendarFile(const CalendarFile& file)
{
    auto madrid = MadridTime::load();
    if (!madrid)
        return madrid.error();

    IcalComponentHandle calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(productId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    if (file.method != CalendarMethod::none)
        icalcomponent_add_property(calendar.get(), icalproperty_new_method(methodProperty(file.method)));
    if (!file.name.empty()) {
        icalproperty* name = icalproperty_new_x(file.name.c_str());
        icalproperty_set_x_name(name, "X-WR-CALNAME");
        icalcomponent_add_property(calendar.get(), name);
    }
    // release() gives the component up to the calendar; a handle that kept it would free it a
    // second time.
    if (!file.events.empty())
        icalcomponent_add_component(calendar.get(), madrid->timeZoneComponent(earliestStart(file.events)).release());
    for (const CalendarEvent& event : file.events)
        icalcomponent_add_component(calendar.get(), eventComponent(event, *madrid, file.stamp));

    // The buffer from the _r call belongs to the caller, so it is copied and then handed back to
    // libical's own free function.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string written(text);
    icalmemory_free_buffer(text);
    return written;
}

}
