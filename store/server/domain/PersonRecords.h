#pragma once

// PersonRecords: the records that are one person's own, as a download of their data and
// the deletion of their account see them, read on the caller's session (a read's, or the
// deletion's own write) by the class tables' indexes:
//
//   account         their "_User" record (their name, surname, birthday, photo)
//   events          the events they created ("Event" with their "userId")
//   joins           their joins ("JoinEvent" with their "userId")
//   sharesReceived  events shared with them ("ShareEvent" with their "userId")
//   sharesMade      events they shared ("ShareEvent" with their "currentUserId")
//
//   auto mine = findPersonRecords(sql, dialect, userId);
//   for (const auto& id : photoIds(*mine)) ...                   // the files their records name
//   auto joins = recordsWhere(sql, dialect, "JoinEvent", "eventId", eventId);
//
// Nothing of anyone else is here but what the person's own records name (the event a
// join points to, the person an event was shared with).

#include "store/server/database/SqlSession.h"
#include "store/server/records/RecordDialect.h"
#include "store/server/records/StoredRecord.h"

#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace store::server::domain {

struct PersonRecords {
    std::optional<StoredRecord> account;
    std::vector<StoredRecord> events;
    std::vector<StoredRecord> joins;
    std::vector<StoredRecord> sharesReceived;
    std::vector<StoredRecord> sharesMade;
};

base::Result<PersonRecords> findPersonRecords(SqlSession& sql, const RecordDialect& dialect, const std::string& userId);

// The records of `className` whose text field `key` is `value`, oldest first; none when
// the class has never held such a field.
base::Result<std::vector<StoredRecord>> recordsWhere(SqlSession& sql, const RecordDialect& dialect,
    const std::string& className, const std::string& key, const std::string& value);

// The ids of the files (photos) the person's account and events name, each once.
std::vector<std::string> photoIds(const PersonRecords& records);

}
