#pragma once

// RecordWrites: the record table's operations inside one write transaction, for rules and
// for routes whose work is several steps that must commit together (RecordTable::write).
// Everything done through one RecordWrites commits, or rolls back, as one.
//
//   auto joined = records.write([&](RecordWrites& writes) -> base::Result<std::string> {
//       auto event = writes.load("Event", eventId, RowLock::untilCommit);    // others wait
//       ...
//       auto join = writes.create("JoinEvent", fields, rights, caller);      // the rules run
//       return recordJson(*join);
//   });
//
// create() and remove() run the rules of the class as the routes' writes do; createKept()
// and setFields() are the store's own create and change of values it keeps: no rights are
// checked and no rules run.
// remove() checks no rights either: the caller's own route has checked them, or the store
// removes the record itself.

#include "store/server/database/SqlSession.h"
#include "store/server/records/AccessRules.h"
#include "store/server/records/ClassLayout.h"
#include "store/server/records/RecordDialect.h"
#include "store/server/records/StoredRecord.h"

#include <map>
#include <optional>
#include <string>

#include "base/Result.h"
#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"

namespace store::server {

class RecordTable;

enum class RowLock { none, untilCommit };

class RecordWrites {
public:
    RecordWrites(RecordTable& table, SqlSession& sql, ClassAdditions& added);
    RecordWrites(const RecordWrites&) = delete;
    RecordWrites& operator=(const RecordWrites&) = delete;

    SqlSession& sql() { return m_sql; }
    const RecordDialect& dialect() const;

    // The record's row, or none; RowLock::untilCommit keeps other writers from it until this
    // transaction ends (where the engine has several writers). A row locked once is read
    // once: no other write can change it before this one ends, and this one's own changes
    // go through here.
    base::Result<std::optional<StoredRecord>> load(const std::string& className, const std::string& objectId,
        RowLock lock = RowLock::none);
    // A new record, as a create request makes it; `objectId` for internal classes.
    base::Result<StoredRecord> create(const std::string& className, FieldMap fields, const AccessRights& rights,
        const AccessRules::Caller& caller, const std::optional<std::string>& objectId = std::nullopt);
    // Applies `changes` and, when given, new rights, as an update request does once its
    // rights were checked: the rules of the class run.
    base::Result<StoredRecord> update(const std::string& className, StoredRecord record, const FieldChanges& changes,
        const std::optional<AccessRights>& rights, const AccessRules::Caller& caller);
    base::Result<void> remove(const std::string& className, const StoredRecord& record, const AccessRules::Caller& caller);
    // The store's own create of a record whose kept values it decided itself: no rules run.
    base::Result<StoredRecord> createKept(const std::string& className, FieldMap fields, const AccessRights& rights,
        const std::optional<std::string>& objectId = std::nullopt);
    // The store's own change of fields it keeps.
    base::Result<StoredRecord> setFields(const std::string& className, StoredRecord record, const FieldChanges& changes);

private:
    friend class RecordTable;

    base::Result<StoredRecord> store(const std::string& className, StoredRecord record, const FieldMap& fields,
        const AccessRights& rights);
    // A create's or an update's last steps: the record's class row, its searched texts and
    // its grants.
    base::Result<void> insertRows(const std::string& className, const StoredRecord& record, const FieldMap& fields,
        const AccessRights& rights);

    // What this write changes of a record it holds locked is no longer what it read.
    void forgetLocked(const std::string& className, const std::string& objectId);

    RecordTable& m_table;
    SqlSession& m_sql;
    ClassAdditions& m_added;
    // The rows this write locked, by class and objectId, as they were read.
    std::map<std::pair<std::string, std::string>, std::optional<StoredRecord>> m_locked;
};

}
