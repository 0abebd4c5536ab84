#pragma once

// The values of a record's fields as the domain rules read them: a key may be absent, or
// hold a value of another kind than the rule expects.
//
//   if (!sameField(before, after, key::date)) ...
//   auto owner = textOf(fields, key::userId);      // none: absent, or not a text

#include <optional>
#include <string>

#include "store/common/FieldValue.h"

namespace store::server::domain {

inline const FieldValue* fieldOf(const FieldMap& fields, const char* fieldKey)
{
    auto found = fields.find(fieldKey);
    return found == fields.end() ? nullptr : &found->second;
}

inline std::optional<std::string> textOf(const FieldMap& fields, const char* fieldKey)
{
    const auto* text = fieldOf(fields, fieldKey) ? std::get_if<std::string>(fieldOf(fields, fieldKey)) : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Whether both hold the same value at `fieldKey`, or both none.
inline bool sameField(const FieldMap& one, const FieldMap& other, const char* fieldKey)
{
    const FieldValue* first = fieldOf(one, fieldKey);
    const FieldValue* second = fieldOf(other, fieldKey);
    return first && second ? *first == *second : first == second;
}

}
