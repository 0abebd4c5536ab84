#pragma once

// MadridTime: instants as the calendar file says them, in Europe/Madrid wall-clock time
// or, for a wall-clock time that occurs twice, in UTC (CalendarFile.h says why).
//
//   MadridTime madrid = *MadridTime::load();
//   icalcomponent_add_property(event, madrid.dateTimeProperty(ICAL_DTSTART_PROPERTY, start));
//   icalcomponent_add_component(calendar, madrid.timeZoneComponent(earliestStart));

#include "store/calendar/IcalHandles.h"

#include "base/Result.h"

#include <chrono>

namespace store::calendar {

// `instant` as a UTC date-time of libical's.
icaltimetype utcTime(std::chrono::sys_seconds instant);

class MadridTime {
public:
    // The zone from the system's time zone data; fails without it.
    static base::Result<MadridTime> load();

    // A DTSTART or DTEND (`kind`) property saying `instant`.
    icalproperty* dateTimeProperty(icalproperty_kind kind, std::chrono::sys_seconds instant) const;

    // The zone's VTIMEZONE, with TZID "Europe/Madrid", holding the rules in force from
    // `earliest` on (not the zone's whole history since 1901).
    IcalComponentHandle timeZoneComponent(std::chrono::sys_seconds earliest) const;

    // Whether Madrid's wall clock shows the time of `instant` twice (the hour the clocks
    // go back).
    bool occursTwice(std::chrono::sys_seconds instant) const;

private:
    explicit MadridTime(icaltimezone* zone) : m_zone(zone) {}

    icaltimetype wallClock(std::chrono::sys_seconds instant) const;
    int utcOffset(std::chrono::sys_seconds instant) const;

    icaltimezone* m_zone; // libical's own, kept for the whole process
};

}
