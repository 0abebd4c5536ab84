#pragma once

// AttendanceTally: how many go to an event with a capacity, how many wait, and its last
// arrival, kept in a row of its own (`event_attendance`) that every write of its joins
// changes in the same transaction, so that admitting a join costs the same with ten
// people going as with a hundred thousand. The join records stay what the tally counts:
// an event that has none yet (its first join, a capacity just set) gets it counted from
// them (AttendanceLedger), once.
//
//   auto tally = AttendanceTally::of(writes, eventId);     // under the event's lock
//   tally->going += 1;
//   AttendanceTally::save(writes.sql(), eventId, *tally);
//
// An event without a capacity keeps no tally: its joins are plain records, counted when
// asked. Its table is each engine's schema step "attendance-1".

#include "store/server/database/SqlSession.h"
#include "store/server/database/SqlTypes.h"
#include "store/server/records/RecordWrites.h"

#include <optional>
#include <string>

#include "base/Result.h"

namespace store::server::domain {

struct Tally {
    int going = 0;
    int waiting = 0;
    double lastArrival = 0;
};

class AttendanceTally {
public:
    static std::string table(const SqlTypes& types);

    static base::Result<std::optional<Tally>> load(SqlSession& sql, const std::string& eventId);
    // The kept tally, or one counted from the event's joins (and kept from now on).
    static base::Result<Tally> of(RecordWrites& writes, const std::string& eventId);
    static base::Result<void> save(SqlSession& sql, const std::string& eventId, const Tally& tally);
    static base::Result<void> drop(SqlSession& sql, const std::string& eventId);
};

}
