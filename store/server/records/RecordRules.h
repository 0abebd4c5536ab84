#pragma once

// RecordRules: what a service adds to the writes of the classes it governs, inside each
// write's own transaction, so that a rule holds whatever route or client makes the write
// (the generic record routes, a route of the service's own, a batch). The record table
// knows no class of its own; the service gives it its rules once, before it serves
// (RecordTable::setRules), and the record table calls them on every write of a governed
// class:
//
//   create   creating(fields), then the record is written
//   update   loading(objectId), then updating(record, fields), then the record is written,
//            then updated(record, fields)
//   delete   loading(objectId), then the record is deleted, then removed(record)
//
// `record` is the stored row as it was before the write, `fields` what the write stores.
//
// loading() runs before the write reads the record it changes, so the rules take their
// locks first and every write takes them in one order. creating() may set values the
// rules keep in `fields`; each step may refuse the write with an error, which undoes all
// of it. In every step `writes` is the transaction's own: what the rules read and write
// through it commits or rolls back with the write.
//
// Rights are the record table's: a rule sees a write only once the caller may make it.

#include "store/server/records/AccessRules.h"
#include "store/server/records/StoredRecord.h"

#include <string>

#include "base/Result.h"
#include "store/common/FieldValue.h"

namespace store::server {

class RecordWrites;

// One write a rule is asked about.
struct RecordWrite {
    RecordWrites& writes;
    const std::string& className;
    const AccessRules::Caller& caller;
};

class RecordRules {
public:
    virtual ~RecordRules() = default;

    // Whether the rules have a word on the writes of `className`: the others are not asked.
    virtual bool governs(const std::string& className) const = 0;

    virtual base::Result<void> creating(RecordWrite& write, FieldMap& fields) = 0;
    virtual base::Result<void> loading(RecordWrite& write, const std::string& objectId) = 0;
    virtual base::Result<void> updating(RecordWrite& write, const StoredRecord& record, const FieldMap& fields) = 0;
    virtual base::Result<void> updated(RecordWrite& write, const StoredRecord& record, const FieldMap& fields) = 0;
    virtual base::Result<void> removed(RecordWrite& write, const StoredRecord& record) = 0;
};

}
