/*
 * Turns field keys and values into the typed column names of a class's table, and holds the layout
 * of the declared classes. kindOf() picks the kind, columnName() puts its word before the key, and
 * TableNaming::identifier() shortens the result where the engine limits names. declaredShapes() is
 * derived from declaredLayout() on first use, so an index or search key added to the layout brings
 * its columns along.
 */
#include "store/server/records/ClassLayout.h"

#include <algorithm>

#include <sodium.h>

namespace store::server {

ValueKind kindOf(const FieldValue& value)
{
    struct Visitor {
        ValueKind operator()(const std::string&) const { return ValueKind::text; }
        ValueKind operator()(double) const { return ValueKind::number; }
        ValueKind operator()(bool) const { return ValueKind::boolean; }
        ValueKind operator()(const Date&) const { return ValueKind::date; }
        ValueKind operator()(const FileReference&) const { return ValueKind::file; }
    };
    return std::visit(Visitor{}, value);
}

// These words are the prefixes of stored column names, and kindOfColumn() in ClassTables.cpp reads
// them back up to the first underscore. A word must therefore hold no underscore, and must not
// change while tables use it.
const char* kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::text: return "text";
    case ValueKind::number: return "number";
    case ValueKind::boolean: return "boolean";
    case ValueKind::date: return "date";
    case ValueKind::file: return "file";
    }
    return "";
}

std::string columnName(const std::string& key, ValueKind kind)
{
    return std::string(kindName(kind)) + "_" + key;
}

std::string TableNaming::identifier(const std::string& name) const
{
    if (!limit || name.size() <= limit)
        return name;
    constexpr std::size_t digestBytes = 16;
    unsigned char digest[digestBytes];
    // The digest covers the whole name, so two long names with the same start still get different
    // identifiers.
    crypto_generichash(digest, digestBytes, reinterpret_cast<const unsigned char*>(name.data()), name.size(), nullptr, 0);
    char hex[2 * digestBytes + 1];
    sodium_bin2hex(hex, sizeof hex, digest, digestBytes);
    // With a limit of 63 this keeps 63 - 32 - 1 = 30 bytes, and "~" and 32 digits fill it up to
    // 63. The subtraction is unsigned, so a limit other than 0 must be at least 33.
    return name.substr(0, limit - 2 * digestBytes - 1) + "~" + hex;
}

std::string sqlName(const std::string& name)
{
    std::string text = "\"";
    // A quote inside the name is doubled so that it cannot end the identifier: a"b becomes "a""b".
    for (char c : name)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

std::vector<ValueKind> ClassShape::kindsOf(const std::string& key) const
{
    std::vector<ValueKind> kinds;
    for (auto kind : {ValueKind::text, ValueKind::number, ValueKind::boolean, ValueKind::date, ValueKind::file})
        if (hasColumn(key, kind))
            kinds.push_back(kind);
    return kinds;
}

const std::vector<DeclaredClass>& declaredLayout()
{
    using K = ValueKind;
    static const std::vector<DeclaredClass> layout = {
        {"Event",
            {{{{"category", K::text}, {"location", K::text}}},
                // The place last: the search form's substring test reads it from the index.
                {{{"category", K::text}, {"date", K::date}, {"location", K::text}}},
                {{{"userId", K::text}, {"date", K::date}}}, {{{"date", K::date}}}},
            {"location"}},
        // The waitlist of an event in arrival order (domain/AttendanceLedger.h).
        {"JoinEvent",
            {{{{"userId", K::text}, {"eventId", K::text}}}, {{{"eventId", K::text}, {"userId", K::text}}},
                {{{"eventId", K::text}, {"status", K::text}, {"arrival", K::number}}}},
            {}},
        {"ShareEvent", {{{{"userId", K::text}, {"eventId", K::text}}}, {{{"eventId", K::text}, {"userId", K::text}}}},
            {}},
        {"_User", {{{{"name", K::text}}}}, {}},
    };
    return layout;
}

const std::map<std::string, ClassShape>& declaredShapes()
{
    static const std::map<std::string, ClassShape> shapes = [] {
        std::map<std::string, ClassShape> made;
        for (const auto& declared : declaredLayout()) {
            // The shape keeps the default naming, which has no limit, so its column names are
            // whole. The set merges repeats: the four Event indexes list eight columns but give
            // four.
            auto& shape = made[declared.className];
            for (const auto& index : declared.indexes)
                for (const auto& [key, kind] : index.columns)
                    shape.columns.insert(columnName(key, kind));
            for (const auto& key : declared.searchKeys) {
                shape.columns.insert(columnName(key, ValueKind::text));
                shape.searchKeys.insert(key);
            }
        }
        return made;
    }();
    return shapes;
}

std::size_t characterCount(std::string_view text)
{
    // Counts the bytes that do not continue a character (continuation bytes have the form
    // 10xxxxxx). The two bytes C3 A9 of "é" count as one, since A9 & C0 is 80. The text is not
    // checked for being valid UTF-8.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
        [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

bool holdsNul(const FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return text->find('\0') != std::string::npos;
    // The file's name is searched as well as its id.
    if (const auto* file = std::get_if<FileReference>(&value))
        return file->id.find('\0') != std::string::npos || file->name.find('\0') != std::string::npos;
    return false;
}

base::Result<void> refuseNulTexts(const FieldMap& fields)
{
    for (const auto& [key, value] : fields)
        if (holdsNul(value))
            return base::Error{base::ErrorCode::invalidArgument, "invalid_value",
                "The text in the field \"" + key + "\" holds a NUL character, which the store does not keep."};
    return {};
}

}
