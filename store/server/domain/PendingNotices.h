#pragma once

// PendingNotices: the notices by mail that wait to be sent, one per event and person
// (`pending_notice`), and the reminders already sent (`reminder_sent`); each engine's
// schema step "notices-1".
//
// When an event's owner changes its date, time or place, everyone who joined it or waits
// for it (but the one who changed it) gets a pending notice due ten minutes after that
// first change; further changes within those minutes update the notice, not the time it
// is due, so several edits make one mail saying what changed from the first to the last.
// When an event is deleted, each of them gets a cancellation due at once (taking the place
// of a change not sent yet). Both are written in the write's own transaction, so a change
// that rolls back leaves no notice.
//
//   PendingNotices::eventChanged(writes, record, fields, caller, now);   // DomainRules::updated
//   PendingNotices::eventCancelled(writes, record, caller, now);         // DomainRules::removed
//   auto due = PendingNotices::takeDue(sql, now, 100);                   // the sender's tick
//
// takeDue() removes what it returns in the caller's transaction: once it commits, the
// notices are the sender's to mail (at most once; a mail the mail server refuses is
// logged). Times are milliseconds since 1970 (NoticeClock).

#include "store/server/database/SqlSession.h"
#include "store/server/database/SqlTypes.h"
#include "store/server/records/RecordDialect.h"
#include "store/server/records/RecordRules.h"
#include "store/server/records/StoredRecord.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server::domain {

// How long after a first change its notice waits for more.
inline constexpr std::chrono::minutes noticeGathering{10};

struct DueNotice {
    std::string eventId;
    std::string userId;
    bool cancelled = false;
    FieldMap before; // the event before the first change it tells of
    FieldMap after;  // the event after the last one (or as it was when deleted)
};

class PendingNotices {
public:
    // Whether the change from `before` to `after` is one people hear of: the date (and
    // time), or the place.
    static bool tellsOf(const FieldMap& before, const FieldMap& after);

    static base::Result<void> eventChanged(RecordWrites& writes, const StoredRecord& event, const FieldMap& after,
        const AccessRules::Caller& changer, std::int64_t now);
    // Another change (a title, a description): a notice still waiting shows the event as
    // it is now.
    static base::Result<void> eventEdited(SqlSession& sql, const std::string& eventId, const FieldMap& after);
    static base::Result<void> eventCancelled(RecordWrites& writes, const StoredRecord& event,
        const AccessRules::Caller& changer, std::int64_t now);

    // Up to `limit` notices due by `now`, removed.
    static base::Result<std::vector<DueNotice>> takeDue(SqlSession& sql, std::int64_t now, int limit);

    // What a person had pending and was reminded of, when their account goes.
    static base::Result<void> removeOfPerson(SqlSession& sql, const std::string& userId);

    // Marks `userId` as reminded of `eventId`: false when they already were.
    static base::Result<bool> markReminded(SqlSession& sql, const std::string& eventId, const std::string& userId,
        std::int64_t now);

    // The tables, in an engine's types, for its schema steps.
    static std::string tables(const SqlTypes& types);
};

// Whom an event's notices go to: everyone with a join of it (Standing::any: going or
// waiting) or those going only, each once, in the order they joined.
enum class Standing { any, going };
base::Result<std::vector<std::string>> participantsOf(SqlSession& sql, const RecordDialect& dialect,
    const std::string& eventId, Standing standing = Standing::any);

}
