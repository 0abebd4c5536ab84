"""Reads a calendar file with Python's icalendar (Debian's python3-icalendar), a reader
written apart from libical, and prints its events as JSON lines: uid, summary,
description, location, status and the start and end as seconds since 1970 (UTC).

    /usr/bin/python3 read_calendar.py FILE
"""
import json
import sys

import icalendar


def seconds(value):
    moment = value.dt
    if moment.tzinfo is None:
        raise SystemExit("floating time in " + str(value.to_ical()))
    return int(moment.timestamp())


def main():
    with open(sys.argv[1], "rb") as stream:
        calendar = icalendar.Calendar.from_ical(stream.read())
    print(json.dumps({"method": str(calendar.get("METHOD", "")),
                      "name": str(calendar.get("X-WR-CALNAME", "")),
                      "zones": [str(zone.get("TZID")) for zone in calendar.walk("VTIMEZONE")]}))
    for event in calendar.walk("VEVENT"):
        print(json.dumps({
            "uid": str(event.get("UID")),
            "summary": str(event.get("SUMMARY", "")),
            "description": str(event.get("DESCRIPTION", "")),
            "location": str(event.get("LOCATION", "")),
            "status": str(event.get("STATUS", "")),
            "start": seconds(event.get("DTSTART")),
            "end": seconds(event.get("DTEND")),
            "startZone": str(event.get("DTSTART").params.get("TZID", "UTC")),
        }))


main()
