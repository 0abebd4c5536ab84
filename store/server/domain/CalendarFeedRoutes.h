#pragma once

// CalendarFeedRoutes: a person's calendar feed over HTTP (docs/api.md, "Calendar feed"):
//
//   GET  /users/me/calendar-feed      the caller's feed address, made on first ask:
//                                     {"url": "https://HOST/calendar-feeds/TOKEN.ics",
//                                      "webcal": "webcal://HOST/calendar-feeds/TOKEN.ics"}
//   POST /users/me/calendar-feed      a new address in place of the old, which ends now
//   GET  /calendar-feeds/{file}       the feed itself, text/calendar, for a calendar
//                                     program: no keys, no session, the token is the key
//
// A token that was replaced, never made or is not a token at all is 404
// calendar_feed_not_found, the same answer for each, so the address tells nothing of
// anyone's but its own person's calendar.

#include "store/server/domain/DomainClock.h"
#include "store/server/http/HttpTypes.h"
#include "store/server/records/RecordTable.h"

#include <functional>
#include <string>

namespace store::server::domain {

class CalendarFeedRoutes {
public:
    // `publicUrl` gives the service's address as people reach it ("https://host:port",
    // known once it listens).
    CalendarFeedRoutes(RecordTable& records, std::function<std::string()> publicUrl, DomainClock clock)
        : m_records(records), m_publicUrl(std::move(publicUrl)), m_clock(clock) {}

    Response address(const Request& request);
    Response replaceAddress(const Request& request);
    Response feed(const Request& request);

private:
    Response addressReply(const std::string& token) const;

    RecordTable& m_records;
    std::function<std::string()> m_publicUrl;
    DomainClock m_clock;
};

}
