/*
 * Turns records into and out of their stored form: reads a row into a StoredRecord, prepares a new
 * one, writes its JSON answer, and recovers its fields and rights when a write needs them. The ACL
 * and fields stay as JSON text, so answering a read copies them straight through; only rightsOf()
 * and fieldsOf() parse them. checkWritable() and changedFields() are the checks and merging that
 * come before a change is stored.
 */
#include "store/server/records/StoredRecord.h"

#include "store/server/database/RandomId.h"
#include "store/server/database/WallClock.h"
#include "store/server/records/ClassLayout.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "store/common/ValueCodec.h"

namespace store::server {

namespace {

constexpr std::size_t objectIdBytes = 16;

// As valueToJson(date).dump() writes it, without building the JSON object: every record
// of every answer carries two.
void appendDateJson(std::string& out, std::int64_t milliseconds)
{
    // The JSON library sorts object keys by default, so "__type" comes before "iso" here as well.
    out += "{\"__type\":\"Date\",\"iso\":\"";
    out += formatIsoDate(Date(std::chrono::milliseconds(milliseconds)));
    out += "\"}";
}

// A text as a JSON string. Ids are plain ASCII letters and digits but for imported ones,
// so the escaping serializer is only needed for those.
void appendJsonString(std::string& out, const std::string& text)
{
    // Bytes from 0x80 up fail this test whether char is signed (negative, below 0x20) or unsigned
    // (above 0x7f), so UTF-8 text takes the serializer's path.
    bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (!plain) {
        // The replace handler puts a replacement character for invalid UTF-8, where the default
        // would throw in the middle of an answer.
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

}

StoredRecord storedRecordFromRow(const SqlRow& row)
{
    // The indexes follow storedRecordColumns, the braces the struct's member order: id is selected
    // last (5) but comes first in the struct. A change to either list must be matched here.
    return {row.integer(5), row.text(0), row.integer(1), row.integer(2), row.text(3), row.text(4)};
}

base::Result<std::optional<StoredRecord>> loadStoredRecord(SqlSession& sql, const std::string& className,
    const std::string& objectId, const char* lock)
{
    if (objectId.find('\0') != std::string::npos)
        return std::optional<StoredRecord>();
    // The lock clause is joined directly to the placeholder, so it must bring its own leading
    // space.
    return firstRow(sql,
        std::string("SELECT ") + storedRecordColumns + " FROM record WHERE object_id = ? AND class = ?" + lock,
        {objectId, className}, storedRecordFromRow);
}

base::Result<StoredRecord> newStoredRecord(const FieldMap& fields, const AccessRights& rights,
    const std::optional<std::string>& objectId)
{
    if (auto storable = refuseNulTexts(fields); !storable)
        return storable.error();
    StoredRecord record;
    record.objectId = objectId.value_or(randomId(objectIdBytes));
    // One clock reading serves both times, so a new record has them exactly equal. The id stays 0
    // until the row is inserted.
    record.createdAt = record.updatedAt = nowMilliseconds();
    record.aclJson = accessRightsToJson(rights).dump();
    record.fieldsJson = fieldsToJson(fields).dump();
    return record;
}

void appendRecordJson(std::string& out, const StoredRecord& record)
{
    constexpr std::size_t fixedBytes = 160; // the keys, the dates and the punctuation
    // Only an estimate to avoid repeated growth; a longer record still fits, at the cost of
    // another allocation.
    out.reserve(out.size() + fixedBytes + record.objectId.size() + record.aclJson.size() + record.fieldsJson.size());
    out += "{\"objectId\":";
    appendJsonString(out, record.objectId);
    out += ",\"createdAt\":";
    appendDateJson(out, record.createdAt);
    out += ",\"updatedAt\":";
    appendDateJson(out, record.updatedAt);
    out += ",\"ACL\":";
    // Copied unescaped, as are the fields below, so both texts must already be complete JSON
    // values.
    out += record.aclJson;
    out += ",\"fields\":";
    out += record.fieldsJson;
    out += '}';
}

std::string recordJson(const StoredRecord& record)
{
    std::string out;
    appendRecordJson(out, record);
    return out;
}

AccessRights rightsOf(const StoredRecord& record)
{
    // With exceptions turned off, unreadable text gives a discarded value instead of throwing.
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
    switch (AccessRules::mayWrite(rightsOf(record), caller)) {
    // The same error as for a missing record, so the answer does not reveal that a hidden one
    // exists.
    case WriteDecision::hidden: return recordNotFound();
    case WriteDecision::forbidden:
        return base::Error{base::ErrorCode::permissionDenied, "forbidden", "You may not change or delete this record."};
    case WriteDecision::allowed: break;
    }
    return {};
}

// Works on its own copy. For example {a: 1, b: 2} with a removed and c set to 3 gives {b: 2, c:
// 3}; removing a key that is absent changes nothing.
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
