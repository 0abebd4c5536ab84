#pragma once

// FieldValue: the value of one keyed field of a record, and FieldMap, a record's fields.
//
// A field holds one of five kinds: text (valid UTF-8), number (a double), boolean,
// date-time (a UTC point in time with millisecond precision) or a reference to a stored
// file. The JSON form of each kind is described in docs/api.md and produced by
// ValueCodec.h.
//
//   store::FieldMap fields;
//   fields["title"] = std::string("Concert");
//   fields["latitude"] = 41.38;
//   if (auto* title = std::get_if<std::string>(&fields["title"])) ...

#include <chrono>
#include <map>
#include <string>
#include <variant>

namespace store {

using Date = std::chrono::sys_time<std::chrono::milliseconds>;

// A file held by the service: the name it was uploaded under and the unguessable id
// it is downloaded by.
struct FileReference {
    std::string name;
    std::string id;

    friend bool operator==(const FileReference&, const FileReference&) = default;
};

using FieldValue = std::variant<std::string, double, bool, Date, FileReference>;

using FieldMap = std::map<std::string, FieldValue>;

// The kind's name as error messages use it: "text", "number", "boolean", "date", "file".
const char* kindName(const FieldValue& value);

}
