/*
 * Converts field values to JSON and back. Encoding visits the value's variant and either builds a
 * json tree or appends text straight to a string. Decoding runs downwards: the map readers share
 * mapFromJson, which checks each key and hands its value to valueFromJson; objects go on to
 * typedValueFromJson, which picks the date or file reader by "__type". The first error ends the
 * decoding and travels back up unchanged, so a caller gets a whole result or none. The functions
 * keep no state between calls.
 */
#include "store/common/ValueCodec.h"

#include "store/common/Names.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace store {

namespace {

using nlohmann::json;
using namespace std::chrono;

base::Error invalidValue(std::string message) { return {base::ErrorCode::invalidArgument, "invalid_value", std::move(message)}; }

std::string inQuotes(std::string_view key) { return "\"" + std::string(key) + "\""; }

base::Error invalidDate(std::string_view text)
{
    return {base::ErrorCode::invalidArgument, "invalid_date", "The date \"" + std::string(text) +
                                "\" is not a UTC date-time like 2026-12-21T18:30:00.000Z."};
}

// Reads exactly `count` decimal digits at `pos`, or -1.
int readDigits(std::string_view text, std::size_t pos, std::size_t count)
{
    // Text that ends too early gives -1 like a wrong character does, so callers need only one
    // test. A real result is never negative.
    if (pos + count > text.size())
        return -1;
    int result = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        // Signs and spaces are refused here, which a library number parser might let through: "+5"
        // is no two-digit number.
        if (text[i] < '0' || text[i] > '9')
            return -1;
        result = result * 10 + (text[i] - '0');
    }
    return result;
}

bool hasSeparators(std::string_view text)
{
    // The length test comes first because the indexes after it rely on it. The shortest accepted
    // form, 2026-12-21T18:30:00Z, has exactly 20 characters.
    return text.size() >= 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
           text[16] == ':' && text.back() == 'Z';
}

// The milliseconds of ".mmm" (1 to 3 digits, scaled) between index 19 and the 'Z', or -1.
int readFraction(std::string_view text)
{
    // Needs text that passed hasSeparators, so that index 19 exists and the last character is the
    // 'Z'.
    std::size_t end = text.size() - 1;
    if (end == 19)
        return 0;
    // Cannot wrap below zero, since an end of 19 has returned already. For "...00.5Z" the end is
    // 21 and digits is 1; for "...00.Z" digits is 0, which is refused.
    std::size_t digits = end - 20;
    if (text[19] != '.' || digits < 1 || digits > 3)
        return -1;
    int value = readDigits(text, 20, digits);
    if (value < 0)
        return -1;
    // Scales a short fraction to milliseconds: ".5" reads as 5 and becomes 500, ".25" becomes 250,
    // and ".025" stays 25.
    for (std::size_t i = digits; i < 3; ++i)
        value *= 10;
    return value;
}

// Decodes the two object forms, told apart by "__type". `key` serves only the messages, and a date
// error names the date text instead of the key.
base::Result<FieldValue> typedValueFromJson(const json& object, std::string_view key)
{
    auto type = object.find("__type");
    if (type == object.end() || !type->is_string())
        return invalidValue("The field " + inQuotes(key) + " holds an object without a \"__type\".");
    if (*type == "Date") {
        auto iso = object.find("iso");
        if (iso == object.end() || !iso->is_string())
            return invalidValue("The date in the field " + inQuotes(key) + " has no \"iso\" text.");
        auto date = parseIsoDate(iso->get_ref<const std::string&>());
        if (!date)
            return date.error();
        return FieldValue(*date);
    }
    if (*type == "File") {
        auto file = fileReferenceFromJson(object, key);
        if (!file)
            return file.error();
        return FieldValue(std::move(*file));
    }
    return invalidValue("The field " + inQuotes(key) + " has the unknown type \"" +
                        type->get<std::string>() + "\".");
}

// The walk shared by fieldsFromJson and fieldChangesFromJson. `decode` takes a value and its key
// and returns a Result holding the map's mapped type, so the two differ only in how they treat a
// value.
template<typename Map, typename Decode>
base::Result<Map> mapFromJson(const json& object, Decode decode)
{
    Map result;
    // Must come before the object test, which null would fail.
    if (object.is_null())
        return result;
    if (!object.is_object())
        return invalidValue("The fields must be a JSON object.");
    for (const auto& [key, value] : object.items()) {
        if (!isValidFieldKey(key))
            return base::Error{base::ErrorCode::invalidArgument, "invalid_key", "The key " + inQuotes(key) +
                                                 " is not a valid name (a letter, then up to 63 letters, digits or _)."};
        auto decoded = decode(value, key);
        // Tests the Result, not what it holds: for FieldChanges a successful result may hold an
        // absent value, and that key must still enter the map.
        if (!decoded)
            return decoded.error();
        result.emplace(key, std::move(*decoded));
    }
    return result;
}

}

namespace {

// `value` as `width` decimal digits, leading zeros kept.
char* writeDigits(char* out, unsigned value, int width)
{
    // Fills from the right, as the remainder gives the lowest digit first: 7 in width 2 becomes
    // "07". Digits beyond `width` are dropped, so the caller must pass a value that fits. The
    // returned pointer is where the next character goes.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

}

std::string formatIsoDate(Date date)
{
    // floor rounds towards the past, which keeps the time of day from being negative before 1970:
    // one millisecond before the epoch is 23:59:59.999 on 1969-12-31.
    auto day = floor<days>(date);
    year_month_day ymd{day};
    hh_mm_ss<milliseconds> time{date - day};
    int yearNumber = static_cast<int>(ymd.year());
    // A sign or a fifth digit does not fit the fixed layout below, and writeDigits would drop it,
    // so these years take the slower formatting.
    if (yearNumber < 0 || yearNumber > 9999) {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02ld:%02ld:%02lld.%03lldZ", yearNumber,
            static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
            static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
            static_cast<long long>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
        return buffer;
    }
    // Written digit by digit: every record of every answer carries two dates, and
    // snprintf's format parsing was a tenth of a query's time.
    std::string text(24, '\0');
    char* out = text.data();
    out = writeDigits(out, static_cast<unsigned>(yearNumber), 4);
    *out++ = '-';
    out = writeDigits(out, static_cast<unsigned>(ymd.month()), 2);
    *out++ = '-';
    out = writeDigits(out, static_cast<unsigned>(ymd.day()), 2);
    *out++ = 'T';
    out = writeDigits(out, static_cast<unsigned>(time.hours().count()), 2);
    *out++ = ':';
    out = writeDigits(out, static_cast<unsigned>(time.minutes().count()), 2);
    *out++ = ':';
    out = writeDigits(out, static_cast<unsigned>(time.seconds().count()), 2);
    *out++ = '.';
    out = writeDigits(out, static_cast<unsigned>(time.subseconds().count()), 3);
    *out = 'Z';
    return text;
}

base::Result<Date> parseIsoDate(std::string_view text)
{
    // Has to pass before the rest: readFraction relies on the length and the closing 'Z' checked
    // here.
    if (!hasSeparators(text))
        return invalidDate(text);
    int y = readDigits(text, 0, 4), mo = readDigits(text, 5, 2), d = readDigits(text, 8, 2);
    int h = readDigits(text, 11, 2), mi = readDigits(text, 14, 2), s = readDigits(text, 17, 2);
    int ms = readFraction(text);
    // Year, month and day are tested only for being digits here; ymd.ok() judges their ranges. A
    // leap second, 23:59:60, is refused.
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || ms < 0 || h > 23 || mi > 59 || s > 59)
        return invalidDate(text);
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Catches month 0, month 13 and days the month lacks: 2026-02-29 is refused, 2028-02-29 is
    // accepted.
    if (!ymd.ok())
        return invalidDate(text);
    return sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

json fileReferenceToJson(const FileReference& file)
{
    // nlohmann reads a braced list as an object when every element is a pair starting with a
    // string; otherwise it would become an array.
    return {{"__type", "File"}, {"name", file.name}, {"id", file.id}};
}

json valueToJson(const FieldValue& value)
{
    // One overload for each kind of value, chosen by std::visit. A new alternative in FieldValue
    // needs an overload here and in appendValueJson, and a reading branch in the decoder.
    struct Encoder {
        json operator()(const std::string& text) const { return text; }
        json operator()(double number) const { return number; }
        json operator()(bool flag) const { return flag; }
        json operator()(Date date) const { return {{"__type", "Date"}, {"iso", formatIsoDate(date)}}; }
        json operator()(const FileReference& file) const { return fileReferenceToJson(file); }
    };
    return std::visit(Encoder{}, value);
}

void appendJsonText(std::string& out, std::string_view text)
{
    // Text with broken bytes goes through the library's dump, which puts in the replacement
    // characters. The loop below copies bytes as they are and would pass broken ones on.
    if (!isValidUtf8(text)) {
        out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            // The quote and the backslash need only a backslash before them. Bytes from 0x80 up
            // belong to valid UTF-8 sequences by now and are copied unescaped.
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendValueJson(std::string& out, const FieldValue& value)
{
    struct Appender {
        std::string& out;
        void operator()(const std::string& text) const { appendJsonText(out, text); }
        void operator()(double number) const
        {
            if (!std::isfinite(number)) {
                out += "null";   // what a dump makes of it; the reader refuses it
                return;
            }
            char digits[32];
            // to_chars writes the shortest text that reads back as the same double, whatever the
            // locale: 41.38 gives "41.38" and 100.0 gives "100". That takes at most 24 characters,
            // so the buffer suffices and the error code needs no look.
            auto written = std::to_chars(digits, digits + sizeof digits, number);
            out.append(digits, written.ptr);
        }
        void operator()(bool flag) const { out += flag ? "true" : "false"; }
        void operator()(Date date) const
        {
            out += R"({"__type":"Date","iso":")";
            // Goes in without escaping, as formatIsoDate writes nothing but digits, signs,
            // separators and letters.
            out += formatIsoDate(date);
            out += "\"}";
        }
        void operator()(const FileReference& file) const
        {
            out += R"({"__type":"File","name":)";
            appendJsonText(out, file.name);
            out += R"(,"id":)";
            appendJsonText(out, file.id);
            out += '}';
        }
    };
    std::visit(Appender{out}, value);
}

base::Result<FileReference> fileReferenceFromJson(const json& json, std::string_view key)
{
    // The object test must come first, because value() throws on any other kind of JSON.
    if (!json.is_object() || json.value("__type", "") != "File")
        return invalidValue("The field " + inQuotes(key) + " is not a file reference.");
    auto name = json.find("name");
    auto id = json.find("id");
    // The id must not be empty, while an empty name is accepted.
    if (name == json.end() || !name->is_string() || id == json.end() || !id->is_string() ||
        id->get_ref<const std::string&>().empty())
        return invalidValue("The file in the field " + inQuotes(key) + " needs a \"name\" and an \"id\" text.");
    if (!isValidUtf8(name->get_ref<const std::string&>()))
        return invalidValue("The file name in the field " + inQuotes(key) + " is not valid UTF-8.");
    return FileReference{name->get<std::string>(), id->get<std::string>()};
}

base::Result<FieldValue> valueFromJson(const json& json, std::string_view key)
{
    // The parameter hides the type `json` in this function, yet `json::value_t` still finds the
    // type, because lookup before `::` skips variables.
    switch (json.type()) {
    case json::value_t::string:
        if (!isValidUtf8(json.get_ref<const std::string&>()))
            return invalidValue("The text in the field " + inQuotes(key) + " is not valid UTF-8.");
        return FieldValue(json.get<std::string>());
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: {
        // Whole numbers become doubles as well, so integers are exact only up to 2^53; 5 and 5.0
        // decode to the same value.
        double number = json.get<double>();
        // JSON text has no form for NaN or infinity, but a json object built in code can hold
        // them.
        if (!std::isfinite(number))
            return invalidValue("The number in the field " + inQuotes(key) + " is not finite.");
        return FieldValue(number);
    }
    case json::value_t::boolean:
        return FieldValue(json.get<bool>());
    case json::value_t::object:
        return typedValueFromJson(json, key);
    // Null and arrays end up here. Null has a meaning only in field changes, where
    // fieldChangesFromJson deals with it before calling this.
    default:
        return invalidValue("The field " + inQuotes(key) +
                            " must be a text, a number, a boolean, a date or a file.");
    }
}

json fieldsToJson(const FieldMap& fields)
{
    // Starting from an explicit object makes an empty map "{}"; a default json would be null.
    json object = json::object();
    for (const auto& [key, value] : fields)
        object[key] = valueToJson(value);
    return object;
}

json fieldChangesToJson(const FieldChanges& changes)
{
    json object = json::object();
    // An absent value is written as null and not left out, since a missing key would mean no
    // change instead of a removal.
    for (const auto& [key, value] : changes)
        object[key] = value ? valueToJson(*value) : json(nullptr);
    return object;
}

base::Result<FieldMap> fieldsFromJson(const json& json)
{
    // Spelled nlohmann::json because the parameter named `json` hides the shorter name here.
    return mapFromJson<FieldMap>(json, [](const nlohmann::json& value, std::string_view key) {
        return valueFromJson(value, key);
    });
}

base::Result<FieldChanges> fieldChangesFromJson(const json& json)
{
    // The return type is written out because the branches return an optional and an Error, from
    // which none could be deduced.
    return mapFromJson<FieldChanges>(json, [](const nlohmann::json& value, std::string_view key)
                                               -> base::Result<std::optional<FieldValue>> {
        // The empty optional is a success: it enters the map under its key and marks the field for
        // removal.
        if (value.is_null())
            return std::optional<FieldValue>();
        auto decoded = valueFromJson(value, key);
        if (!decoded)
            return decoded.error();
        return std::optional<FieldValue>(std::move(*decoded));
    });
}

base::Result<void> checkFields(const FieldMap& fields)
{
    // Stops at the first fault, in the map's key order, and changes nothing.
    for (const auto& [key, value] : fields) {
        if (!isValidFieldKey(key))
            return base::Error{base::ErrorCode::invalidArgument, "invalid_key", "The key " + inQuotes(key) + " is not a valid name."};
        auto* text = std::get_if<std::string>(&value);
        if (text && !isValidUtf8(*text))
            return invalidValue("The text in the field " + inQuotes(key) + " is not valid UTF-8.");
    }
    return {};
}

}
