#pragma once

// The rules for the names that travel on the wire and end up in the service's storage:
// class names and field keys match [A-Za-z][A-Za-z0-9_]{0,63}. Anything else (quotes,
// semicolons, dots, spaces, non-ASCII letters) is refused before it reaches storage.

#include <string_view>

namespace store {

bool isValidName(std::string_view name);

// A key a record's fields may use: any valid name but "objectId", which the service
// assigns and keeps beside the fields.
bool isValidFieldKey(std::string_view key);

// A key a query may constrain or order by: any valid name, and "objectId".
bool isValidQueryKey(std::string_view key);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view text);

}
