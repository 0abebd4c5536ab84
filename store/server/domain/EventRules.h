#pragma once

// EventRules: what every write of an "Event" record must respect, whatever the client
// sends. Its "capacity" reads (EventCapacity.h), and only the person who created it
// changes it: an event whose "userId" names its creator is changed by that user alone,
// whatever its rights let others do.
//
//   EventRules::checkNew(fields);                              // RecordRules::creating
//   EventRules::checkChange(stored, fields, caller);           // RecordRules::updating
//
// Refusals: 400 invalid_capacity, 403 not_event_owner (401 session_required without a
// session).

#include "store/server/records/AccessRules.h"

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server::domain {

class EventRules {
public:
    static base::Result<void> checkNew(const FieldMap& fields);
    static base::Result<void> checkChange(const FieldMap& stored, const FieldMap& fields,
        const AccessRules::Caller& caller);
    // Whether a change of `stored` into `fields` changed the capacity.
    static bool changesCapacity(const FieldMap& stored, const FieldMap& fields);
};

}
