#pragma once

// RecordStorage: records of named classes, whatever database keeps them (SqliteRecordTable on
// SQLite, PostgresRecordTable on PostgreSQL). Every engine gives the same answers: the
// record JSON of docs/api.md, the same ordering, limits and skip, access rights applied
// inside the query so that a limit counts readable records only, and a write returns
// only once it is committed.
//
//   RecordStorage& records = storage.records();
//   auto created = records.create("Event", fields, rights);      // Result<std::string>
//   auto found = records.query(query, request.userId);            // {"results": [...]}
//
// Errors: notFound (no such record, or the caller may not read it), permissionDenied
// (readable but not writable), internal (the database failed), invalidArgument (a query
// the store cannot run). Class names are checked by the routes, not here.

#include "store/server/records/AccessRules.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"
#include "store/common/QueryDescription.h"
#include "store/common/ValueCodec.h"

namespace store::server {

class RecordStorage {
public:
    virtual ~RecordStorage() = default;

    // A new record with a fresh objectId (or `objectId` when given, for internal classes).
    virtual base::Result<std::string> create(const std::string& className, const FieldMap& fields,
        const AccessRights& rights, const std::optional<std::string>& objectId = std::nullopt) = 0;
    virtual base::Result<std::string> read(const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller) = 0;
    // Applies `changes` (absent value: remove the key) and, when given, replaces the rights.
    virtual base::Result<std::string> update(const std::string& className, const std::string& objectId,
        const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller) = 0;
    virtual base::Result<void> remove(const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller) = 0;
    // {"results": [records]}, only records the caller may read.
    virtual base::Result<std::string> query(const QueryDescription& query, const AccessRules::Caller& caller) = 0;
    // The records of `className` among `objectIds` that the caller may read, by objectId,
    // in one statement: what a query by objectId answers, for many ids at once.
    virtual base::Result<std::map<std::string, std::string>> readableByObjectId(const std::string& className,
        const std::vector<std::string>& objectIds, const AccessRules::Caller& caller) = 0;

    // Brings the query planner's statistics up to date (bounded work); the service calls
    // it at start.
    virtual base::Result<void> refreshStatistics() = 0;
};

}
