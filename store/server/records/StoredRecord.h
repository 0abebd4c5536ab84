#pragma once

// StoredRecord: one record as both engines keep it, its ACL and fields as the JSON text
// they were written as, and how it goes out in an answer (the record JSON of
// docs/api.md) without parsing that text again.

#include <cstdint>
#include <optional>
#include <string>

#include "store/server/database/SqlSession.h"
#include "store/server/records/AccessRules.h"

#include "base/Error.h"
#include "base/Result.h"
#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"
#include "store/common/ValueCodec.h"

namespace store::server {

struct StoredRecord {
    std::int64_t id = 0; // the row's own number, which the class and grant rows refer to
    std::string objectId;
    std::int64_t createdAt = 0; // milliseconds since 1970
    std::int64_t updatedAt = 0;
    std::string aclJson;
    std::string fieldsJson;
};

// The columns of `record` a row must hold, in this order, for storedRecordFromRow.
inline constexpr const char* storedRecordColumns = "object_id, created_at, updated_at, acl, fields, id";
StoredRecord storedRecordFromRow(const SqlRow& row);
// The record's row, or none; `lock` is the dialect's clause that keeps it for the rest of
// the transaction ("" for none). No stored objectId holds a NUL.
base::Result<std::optional<StoredRecord>> loadStoredRecord(SqlSession& sql, const std::string& className,
    const std::string& objectId, const char* lock = "");

// A record about to be created now: `objectId` or a fresh random one, both times now.
// Errors: a text holding a NUL (refuseNulTexts).
base::Result<StoredRecord> newStoredRecord(const FieldMap& fields, const AccessRights& rights,
    const std::optional<std::string>& objectId);
// {"objectId":...,"createdAt":...,"updatedAt":...,"ACL":...,"fields":...}
std::string recordJson(const StoredRecord& record);
// The same, appended to `out` (an answer's list of records is built in one string).
void appendRecordJson(std::string& out, const StoredRecord& record);
// The stored rights and fields; their texts were written by accessRightsToJson and
// fieldsToJson, so a failure to read them back gives none.
AccessRights rightsOf(const StoredRecord& record);
FieldMap fieldsOf(const StoredRecord& record);
// What a caller hears of a record that does not exist or is hidden from them.
base::Error recordNotFound();
// Whether `caller` may change or delete `record`: recordNotFound() when it is hidden
// from them, permissionDenied when they may only read it.
base::Result<void> checkWritable(const StoredRecord& record, const AccessRules::Caller& caller);
// `fields` with `changes` applied: a value sets its key, none removes it.
FieldMap changedFields(FieldMap fields, const FieldChanges& changes);

}
