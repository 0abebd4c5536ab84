#pragma once

// StoredRecord: one record as both engines keep it, its ACL and fields as the JSON text
// they were written as, and how it goes out in an answer (the record JSON of
// docs/api.md) without parsing that text again.

#include <cstdint>
#include <string>

#include "base/Error.h"
#include "store/common/AccessRights.h"
#include "store/common/FieldValue.h"

namespace store::server {

struct StoredRecord {
    std::int64_t id = 0; // the row's own number, which the class and grant rows refer to
    std::string objectId;
    std::int64_t createdAt = 0; // milliseconds since 1970
    std::int64_t updatedAt = 0;
    std::string aclJson;
    std::string fieldsJson;
};

// {"objectId":...,"createdAt":...,"updatedAt":...,"ACL":...,"fields":...}
std::string recordJson(const StoredRecord& record);
// The stored rights and fields; their texts were written by accessRightsToJson and
// fieldsToJson, so a failure to read them back gives none.
AccessRights rightsOf(const StoredRecord& record);
FieldMap fieldsOf(const StoredRecord& record);
// What a caller hears of a record that does not exist or is hidden from them.
base::Error recordNotFound();

}
