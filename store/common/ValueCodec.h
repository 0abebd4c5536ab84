#pragma once

// The JSON codec for field values and field maps (docs/api.md, "Values").
//
//   text     "Barcelona"
//   number   41.38
//   boolean  true
//   date     {"__type": "Date", "iso": "2026-12-21T18:30:00.000Z"}
//   file     {"__type": "File", "name": "image.jpg", "id": "..."}
//
// Encoding never fails. Decoding checks everything that comes off the wire and answers
// an invalidArgument base::Error with reason "invalid_value", "invalid_date" or "invalid_key" and a message
// that names the offending key, fit to show to a person.
//
//   auto fields = store::fieldsFromJson(body["fields"]);
//   if (!fields)
//       return reply(400, fields.error());

#include "base/Result.h"
#include "store/common/FieldValue.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace store {

// Changes to a record's fields: a key mapped to absent is to be removed (JSON null).
using FieldChanges = std::map<std::string, std::optional<FieldValue>>;

// "2026-12-21T18:30:00.000Z": UTC, always with three fraction digits.
std::string formatIsoDate(Date date);

// Reads the form formatIsoDate writes; the fraction may be left off or have 1 to 3
// digits. Anything else (another zone, a day that does not exist) is an "invalid_date".
base::Result<Date> parseIsoDate(std::string_view text);

nlohmann::json valueToJson(const FieldValue& value);
// Append the JSON text of a value (valueToJson's form) or of a JSON string to `out`
// without building a tree, for bodies made many times a turn (a burst's queries). Bytes
// that are not UTF-8 become U+FFFD, as dumps with error_handler_t::replace make them.
void appendValueJson(std::string& out, const FieldValue& value);
void appendJsonText(std::string& out, std::string_view text);
nlohmann::json fileReferenceToJson(const FileReference& file);

// `key` only names the field in error messages.
base::Result<FieldValue> valueFromJson(const nlohmann::json& json, std::string_view key = "value");
base::Result<FileReference> fileReferenceFromJson(const nlohmann::json& json, std::string_view key = "file");

nlohmann::json fieldsToJson(const FieldMap& fields);
nlohmann::json fieldChangesToJson(const FieldChanges& changes);

// A JSON object of valid keys to values; a missing (null) `json` is an empty map.
base::Result<FieldMap> fieldsFromJson(const nlohmann::json& json);

// As fieldsFromJson, but a null value means "remove this field".
base::Result<FieldChanges> fieldChangesFromJson(const nlohmann::json& json);

// Checks what the encoder cannot: every key is a valid name and every text valid UTF-8.
base::Result<void> checkFields(const FieldMap& fields);

}
