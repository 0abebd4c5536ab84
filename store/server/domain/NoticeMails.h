#pragma once

// NoticeMails: the mails people get about events they joined, each to one person alone
// (no other address in it), with the event's calendar file attached (store/calendar, the
// same UID as the app's "Add to calendar" and the feed, so a calendar updates its copy):
//
//   changed    "Changed: TITLE", what changed from the first change to the last ("When:
//              Saturday 28 March 2027, 19:00 (was Friday 27 March 2027, 19:00)"), .ics
//   cancelled  "Cancelled: TITLE", when and where it would have been, .ics (CANCELLED)
//   reminder   "Tomorrow: TITLE", when and where, .ics
//
//   NoticeMails mails{.from = "no-reply@zelvio.example", .storeHost = "zelvio.example"};
//   auto mail = mails.forNotice(due, "ana@example.org", now);   // none: nothing to tell
//
// Times in the text are Europe/Madrid wall-clock times (calendar/WallClockText.h).

#include "store/server/accounts/Mail.h"
#include "store/server/domain/PendingNotices.h"

#include <cstdint>
#include <optional>
#include <string>

namespace store::server::domain {

struct NoticeMails {
    std::string from;
    std::string storeHost;

    // None when the event ends up as it was (changed and changed back).
    std::optional<Mail> forNotice(const DueNotice& notice, const std::string& to, std::int64_t now) const;
    std::optional<Mail> reminder(const std::string& eventId, const FieldMap& event, const std::string& to,
        std::int64_t now) const;

private:
    std::optional<MailAttachment> calendarAttachment(const std::string& eventId, const FieldMap& event, bool cancelled,
        std::int64_t now) const;
};

// The host of a store's public address ("https://zelvio.example:8631/" gives "zelvio.example").
std::string hostOf(const std::string& url);

}
