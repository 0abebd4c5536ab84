#pragma once

// DomainRules: the app's rules that must hold whatever a client sends, given to the
// record table for the classes they govern ("Event", "JoinEvent"; RecordRules.h), so that
// the generic record routes and the domain's own routes write under the same rules:
// events keep their owner and a capacity that reads (EventRules), joins are admitted and
// waitlisted in arrival order (AttendanceRules).
//
//   DomainRules rules;
//   storage.records().setRules(&rules);    // StoreService, before it serves
//
// An event deleted is remembered for its people's calendars (CancelledEvents), at the
// time of the rules' clock. Changes of an event's date, time or place and its deletion
// leave a pending notice for each person who joined it (PendingNotices), timed by the
// notices' clock (which a test moves while the service runs).
//
// Holds nothing that changes: one instance serves every worker thread.

#include "store/server/domain/DomainClock.h"
#include "store/server/domain/NoticeClock.h"
#include "store/server/records/RecordRules.h"

namespace store::server::domain {

class DomainRules : public RecordRules {
public:
    DomainRules(DomainClock clock, const NoticeClock& noticeClock) : m_clock(clock), m_noticeClock(noticeClock) {}

    bool governs(const std::string& className) const override;

    base::Result<void> creating(RecordWrite& write, FieldMap& fields) override;
    base::Result<void> loading(RecordWrite& write, const std::string& objectId) override;
    base::Result<void> updating(RecordWrite& write, const StoredRecord& record, const FieldMap& fields) override;
    base::Result<void> updated(RecordWrite& write, const StoredRecord& record, const FieldMap& fields) override;
    base::Result<void> removed(RecordWrite& write, const StoredRecord& record) override;

private:
    DomainClock m_clock;
    const NoticeClock& m_noticeClock;
};

}
