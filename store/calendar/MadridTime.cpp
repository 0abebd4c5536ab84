/*
 * Converts instants to Madrid's wall-clock time through libical's zone, which load() checks before
 * any object exists. Both properties and the zone component are made from that one pointer, so the
 * times written and the rules that explain them agree. An instant whose wall-clock time is
 * ambiguous takes the UTC path.
 */
#include "store/calendar/MadridTime.h"

#include "store/calendar/CalendarFile.h"

namespace store::calendar {

icaltimetype utcTime(std::chrono::sys_seconds instant)
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(instant.time_since_epoch().count()), 0,
        icaltimezone_get_utc_timezone());
}

base::Result<MadridTime> MadridTime::load()
{
    icaltimezone* zone = icaltimezone_get_builtin_timezone(eventTimeZone);
    // The component is asked for as well, because timeZoneComponent clones it later without a
    // check.
    if (zone == nullptr || icaltimezone_get_component(zone) == nullptr)
        return base::Error{base::ErrorCode::internal, "time_zone_missing",
            "The system has no time zone data for Europe/Madrid (the tzdata package)."};
    return MadridTime(zone);
}

icaltimetype MadridTime::wallClock(std::chrono::sys_seconds instant) const
{
    icaltimetype local = icaltime_from_timet_with_zone(
        static_cast<time_t>(instant.time_since_epoch().count()), 0, m_zone);
    local.zone = nullptr; // floating: the TZID parameter names the zone as "Europe/Madrid"
    return local;
}

int MadridTime::utcOffset(std::chrono::sys_seconds instant) const
{
    icaltimetype utc = utcTime(instant);
    int daylight = 0;
    return icaltimezone_get_utc_offset_of_utc_time(m_zone, &utc, &daylight);
}

bool MadridTime::occursTwice(std::chrono::sys_seconds instant) const
{
    // Another instant with the same wall-clock time lies one offset change away; the
    // zone changes its offset at most once a day.
    const icaltimetype local = wallClock(instant);
    const int offset = utcOffset(instant);
    for (auto neighbour : {instant - std::chrono::days(1), instant + std::chrono::days(1)}) {
        const int otherOffset = utcOffset(neighbour);
        if (otherOffset == offset)
            continue;
        // Take 00:30 UTC on the last Sunday of October, 02:30 in summer time: the offset is 7200
        // and the next day's 3600, so the twin lies 3600 seconds later, at 01:30 UTC, which is
        // 02:30 again in winter time. The offset test rejects a twin on the wrong side of the
        // change, as happens in March.
        auto twin = instant + std::chrono::seconds(offset - otherOffset);
        if (utcOffset(twin) == otherOffset && icaltime_compare(wallClock(twin), local) == 0)
            return true;
    }
    return false;
}

icalproperty* MadridTime::dateTimeProperty(icalproperty_kind kind, std::chrono::sys_seconds instant) const
{
    icalproperty* property = icalproperty_new(kind);
    if (occursTwice(instant)) {
        icalproperty_set_value(property, icalvalue_new_datetime(utcTime(instant)));
        return property;
    }
    // Only this form carries a TZID; the UTC form above names its zone in the value itself.
    icalproperty_set_value(property, icalvalue_new_datetime(wallClock(instant)));
    icalproperty_add_parameter(property, icalparameter_new_tzid(eventTimeZone));
    return property;
}

IcalComponentHandle MadridTime::timeZoneComponent(std::chrono::sys_seconds earliest) const
{
    // A clone, since renaming and cutting the original would change the zone libical shares across
    // the process.
    IcalComponentHandle component(icalcomponent_new_clone(icaltimezone_get_component(m_zone)));
    // libical names its zones "/freeassociation.sourceforge.net/Europe/Madrid"; readers
    // that know zones by their names (most do) know "Europe/Madrid".
    if (icalproperty* tzid = icalcomponent_get_first_property(component.get(), ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(tzid, eventTimeZone);
    // Starting 366 days early keeps the offset changes of the year before the first event; the
    // null end time leaves the later rules uncut.
    icaltimezone_truncate_vtimezone(component.get(), utcTime(earliest - std::chrono::days(366)),
        icaltime_null_time(), 0);
    return component;
}

}
