#pragma once

// CalendarFeedAddress: where a person's calendar feed is read, in its two forms, as the
// store answers GET and POST /users/me/calendar-feed (docs/api.md, "Calendar feed"):
//
//   {"url": "https://store.example.org/calendar-feeds/Xq3v....ics",
//    "webcal": "webcal://store.example.org/calendar-feeds/Xq3v....ics"}
//
// "webcal" is the same address for calendar programs that subscribe by that scheme.

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace store {

struct CalendarFeedAddress {
    std::string url;
    std::string webcal;

    // Both forms of the feed at `url` (an http:// or https:// address).
    static CalendarFeedAddress of(const std::string& url);

    friend bool operator==(const CalendarFeedAddress&, const CalendarFeedAddress&) = default;
};

nlohmann::json calendarFeedAddressToJson(const CalendarFeedAddress& address);
// Errors: invalidArgument "invalid_calendar_feed" for a body of another shape.
base::Result<CalendarFeedAddress> calendarFeedAddressFromJson(const nlohmann::json& json);

}
