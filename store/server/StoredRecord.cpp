/*
 * Builds new records, turns stored ones into answer JSON and back into rights and fields, and
 * decides what a caller may do to one. The ACL and fields live in a StoredRecord as JSON text:
 * newStoredRecord writes it, recordJson copies it out unparsed, and rightsOf and fieldsOf parse it
 * when the values themselves are needed, as checkWritable does on each call.
 */
#include "store/server/StoredRecord.h"

#include "store/server/ClassLayout.h"
#include "store/server/RandomId.h"
#include "store/server/WallClock.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "store/common/ValueCodec.h"

namespace store::server {

namespace {

constexpr std::size_t objectIdBytes = 16;

// As valueToJson(date).dump() writes it, without building the JSON object: every record
// of every answer carries two.
std::string dateJson(std::int64_t milliseconds)
{
    return "{\"__type\":\"Date\",\"iso\":\"" + formatIsoDate(Date(std::chrono::milliseconds(milliseconds))) + "\"}";
}

}

base::Result<StoredRecord> newStoredRecord(const FieldMap& fields, const AccessRights& rights,
    const std::optional<std::string>& objectId)
{
    // Checked before anything is built, so a refused text costs no id and leaves no half-filled
    // record.
    if (auto storable = refuseNulTexts(fields); !storable)
        return storable.error();
    StoredRecord record;
    record.objectId = objectId.value_or(randomId(objectIdBytes));
    // One clock reading serves both, so a new record's two times are equal.
    record.createdAt = record.updatedAt = nowMilliseconds();
    record.aclJson = accessRightsToJson(rights).dump();
    record.fieldsJson = fieldsToJson(fields).dump();
    return record;
}

std::string recordJson(const StoredRecord& record)
{
    // Only the objectId still needs quoting and escaping, which dump() does; the ACL and fields
    // are JSON already and would turn into strings if dumped again.
    return "{\"objectId\":" + nlohmann::json(record.objectId).dump() + ",\"createdAt\":" + dateJson(record.createdAt)
        + ",\"updatedAt\":" + dateJson(record.updatedAt) + ",\"ACL\":" + record.aclJson
        + ",\"fields\":" + record.fieldsJson + "}";
}

AccessRights rightsOf(const StoredRecord& record)
{
    // With `false` as the last argument the parser returns a discarded value for malformed text
    // instead of throwing.
    auto parsed = accessRightsFromJson(nlohmann::json::parse(record.aclJson, nullptr, false));
    return parsed ? *parsed : AccessRights{};
}

FieldMap fieldsOf(const StoredRecord& record)
{
    auto parsed = fieldsFromJson(nlohmann::json::parse(record.fieldsJson, nullptr, false));
    return parsed ? *parsed : FieldMap{};
}

base::Error recordNotFound()
{
    return {base::ErrorCode::notFound, "not_found", "The record does not exist."};
}

base::Result<void> checkWritable(const StoredRecord& record, const AccessRules::Caller& caller)
{
    // Hidden answers exactly like missing, so the caller can't tell that the record exists.
    switch (AccessRules::mayWrite(rightsOf(record), caller)) {
    case WriteDecision::hidden: return recordNotFound();
    case WriteDecision::forbidden:
        return base::Error{base::ErrorCode::permissionDenied, "forbidden", "You may not change or delete this record."};
    case WriteDecision::allowed: break;
    }
    return {};
}

FieldMap changedFields(FieldMap fields, const FieldChanges& changes)
{
    for (const auto& [key, value] : changes) {
        if (value)
            fields[key] = *value;
        else
            fields.erase(key);
    }
    return fields;
}

}
