#pragma once

// CalendarEvent: one event as a calendar file says it (RFC 5545's VEVENT), the part of an
// event that a person's calendar program shows and keeps.
//
//   store::calendar::CalendarEvent event{
//       .uid = store::calendar::eventUid(record.objectId, "zelvio.example"),
//       .title = "Castellers a la plaça", .description = "...", .place = "Plaça de la Vila",
//       .start = std::chrono::sys_seconds{...}};
//
// The UID is what a calendar program recognises the event by: the same event written
// again, by the app or by the store's feed and mails, must carry the same one, so that
// the program updates its copy instead of adding a second.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace store::calendar {

// How long an event lasts in a calendar: the app's events have a start and no end.
inline constexpr std::chrono::seconds defaultEventLength = std::chrono::hours(2);

enum class EventStatus {
    confirmed,
    cancelled, // the event was called off; calendars show it struck through or drop it
};

struct CalendarEvent {
    std::string uid{};
    std::string title{};
    std::string description{}; // may be empty
    std::string place{};     // may be empty
    std::chrono::sys_seconds start{};
    std::chrono::seconds length = defaultEventLength;
    EventStatus status = EventStatus::confirmed;
    std::optional<std::chrono::sys_seconds> lastModified{};
    int sequence = 0; // raised by a sender each time it mails a change of the event
};

// The UID of the event with `eventId` (the record's objectId) in the store at `host`
// (the host of the store's address, "store.example.org"): "eventId@host", the same
// whoever writes it.
std::string eventUid(std::string_view eventId, std::string_view host);

// The host of a store's address: "https://store.example.org:8443/" gives
// "store.example.org", "http://[::1]:8631" gives "[::1]".
std::string hostOfAddress(std::string_view address);

}
