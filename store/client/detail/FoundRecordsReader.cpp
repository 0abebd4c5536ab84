/*
 * Builds records from a query or batch answer by way of simdjson's index of its text. Parser turns
 * the exchange into a root element or an error; records walks the results from there, and the
 * helpers below it copy each value out. A batch adds batchEntry, which picks between records and a
 * refusal for each query. Elements and string views point into the parser's buffers, which the
 * next parse reuses, so whatever is kept must be copied before then.
 */
#include "store/client/detail/FoundRecordsReader.h"

#include "store/client/detail/Answers.h"
#include "store/common/Names.h"
#include "store/common/ValueCodec.h"

#include <simdjson.h>

#include <cmath>

namespace store::detail {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// "The store's answer could not be read: <why>", as adoptRecordJson says it.
base::Error unreadable(const std::string& why)
{
    return {base::ErrorCode::internal, "store_malformed_answer", "The store's answer could not be read: " + why};
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

bool isSuccess(long status) { return status >= 200 && status <= 299; }

// The member `key` of `container` as a text, or null when it is missing or not a text.
std::optional<std::string_view> textMember(const object& container, std::string_view key)
{
    std::string_view text;
    // get returns an error code, zero on success, so a true condition here and below means
    // failure. An error from at_key passes through get_string, which lets one test cover a missing
    // key and a wrong type.
    if (container.at_key(key).get_string().get(text))
        return std::nullopt;
    return text;
}

// A field's typed value ({"__type": "Date" | "File", ...}), read as valueFromJson does.
base::Result<FieldValue> typedValue(const object& value, std::string_view key)
{
    auto type = textMember(value, "__type");
    if (!type)
        return unreadable("The field " + quoted(key) + " holds an object without a \"__type\".");
    if (*type == "Date") {
        auto iso = textMember(value, "iso");
        if (!iso)
            return unreadable("The date in the field " + quoted(key) + " has no \"iso\" text.");
        auto date = parseIsoDate(*iso);
        if (!date)
            return unreadable(date.error().message);
        return FieldValue(*date);
    }
    if (*type == "File") {
        auto name = textMember(value, "name");
        auto id = textMember(value, "id");
        if (!name || !id || id->empty())
            return unreadable("The file in the field " + quoted(key) + " needs a \"name\" and an \"id\" text.");
        return FieldValue(FileReference{std::string(*name), std::string(*id)});
    }
    return unreadable("The field " + quoted(key) + " has the unknown type " + quoted(*type) + ".");
}

// One field value. Texts need no UTF-8 check here: the parser has checked the whole answer.
base::Result<FieldValue> fieldValue(const element& value, std::string_view key)
{
    switch (value.type()) {
    case element_type::STRING:
        return FieldValue(std::string(value.get_string().value_unsafe()));
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: {
        // get_double converts the two integer kinds as well, so 3 gives 3.0, and integers beyond
        // 2^53 may be rounded. The value_unsafe calls skip the error check, which holds because
        // each case has already fixed the element's type.
        double number = value.get_double().value_unsafe();
        if (!std::isfinite(number))
            return unreadable("The number in the field " + quoted(key) + " is not finite.");
        return FieldValue(number);
    }
    case element_type::BOOL:
        return FieldValue(value.get_bool().value_unsafe());
    case element_type::OBJECT:
        return typedValue(value.get_object().value_unsafe(), key);
    // Null and arrays end here, so a single null field fails its record.
    default:
        return unreadable("The field " + quoted(key) + " must be a text, a number, a boolean, a date or a file.");
    }
}

base::Result<FieldMap> fields(const element& member)
{
    FieldMap result;
    if (member.is_null())
        return result;
    object entries;
    if (member.get_object().get(entries))
        return unreadable("The fields must be a JSON object.");
    for (auto [key, value] : entries) {
        if (!isValidFieldKey(key))
            return unreadable("The key " + quoted(key) + " is not a valid name (a letter, then up to 63 letters, digits or _).");
        auto decoded = fieldValue(value, key);
        if (!decoded)
            return decoded.error();
        result.emplace_hint(result.end(), std::string(key), std::move(*decoded));
    }
    return result;
}

// The flag `name` of one ACL entry: missing is false, anything but a boolean unreadable.
std::optional<bool> aclFlag(const object& entry, std::string_view name)
{
    auto member = entry.at_key(name);
    // Only a missing member counts as false. One that is there but null or a text fails get_bool
    // below, and rights then gives up on the whole ACL.
    if (member.error() == simdjson::NO_SUCH_FIELD)
        return false;
    bool flag = false;
    if (member.get_bool().get(flag))
        return std::nullopt;
    return flag;
}

// The record's rights as accessRightsFromJson reads them; rights that cannot be read are
// left unknown, as adoptRecordJson leaves them.
std::optional<AccessRights> rights(const element& member)
{
    object entries;
    if (member.get_object().get(entries))
        return std::nullopt;
    AccessRights result;
    for (auto [who, value] : entries) {
        object entry;
        // The star fills the public flags; any other name must have 1 to 128 bytes. One bad entry
        // voids the whole ACL, since partial rights would look complete to the caller.
        if (value.get_object().get(entry) || (who != "*" && (who.empty() || who.size() > 128)))
            return std::nullopt;
        auto read = aclFlag(entry, "read");
        auto write = aclFlag(entry, "write");
        if (!read || !write)
            return std::nullopt;
        if (who == "*") {
            result.publicRead = *read;
            result.publicWrite = *write;
        } else {
            result.grants.push_back({std::string(who), *read, *write});
        }
    }
    return result;
}

// createdAt / updatedAt: a date value, or unknown.
std::optional<Date> date(const element& member)
{
    object value;
    if (member.get_object().get(value))
        return std::nullopt;
    auto decoded = typedValue(value, "date");
    // typedValue also accepts a file, so the kind is checked before std::get. The key passed above
    // serves only an error text that is dropped here.
    if (!decoded || !std::holds_alternative<Date>(*decoded))
        return std::nullopt;
    return std::get<Date>(*decoded);
}

base::Result<RecordPtr> record(const std::string& className, const element& entry)
{
    object members;
    if (entry.get_object().get(members))
        return malformedAnswer();
    auto objectId = textMember(members, "objectId");
    if (!objectId || objectId->empty())
        return malformedAnswer();
    element member;
    // A missing fields member leaves this empty map in place, and fields gives the same for null;
    // any other value that is not an object is an error.
    base::Result<FieldMap> decoded = FieldMap{};
    if (!members.at_key("fields").get(member))
        decoded = fields(member);
    if (!decoded)
        return decoded.error();
    std::optional<AccessRights> access;
    if (!members.at_key("ACL").get(member))
        access = rights(member);
    std::optional<Date> createdAt, updatedAt;
    if (!members.at_key("createdAt").get(member))
        createdAt = date(member);
    if (!members.at_key("updatedAt").get(member))
        updatedAt = date(member);
    auto made = std::make_shared<Record>(className);
    made->adoptStored(std::string(*objectId), std::move(*decoded), std::move(access), createdAt, updatedAt);
    return made;
}

FoundRecords records(const std::string& className, const element& body)
{
    array results;
    if (body.at_key("results").get_array().get(results))
        return malformedAnswer();
    std::vector<RecordPtr> found;
    found.reserve(results.size());
    for (element entry : results) {
        auto made = record(className, entry);
        // One unreadable record fails the whole query, and the records made before it are dropped.
        if (!made)
            return made.error();
        found.push_back(std::move(*made));
    }
    return found;
}

// One answer of a batch: its records, or its refusal read as the same refusal sent alone.
FoundRecords batchEntry(const std::string& className, const element& entry)
{
    int64_t status = 0;
    element body;
    if (entry.at_key("status").get_int64().get(status) || entry.at_key("body").get(body))
        return malformedAnswer();
    if (isSuccess(status))
        return records(className, body);
    // The body is turned back into text so that readAnswer can parse it like an answer of its own:
    // a 404 entry gives the same Error as a separate 404 with that body.
    auto refused = readAnswer(HttpResponse{static_cast<long>(status), simdjson::minify(body)});
    return refused ? malformedAnswer() : refused.error();
}

}

class FoundRecordsReader::Parser {
public:
    // The answer's root, or the error every query it answers gets.
    base::Result<element> parse(const base::Result<HttpResponse>& exchange)
    {
        // The order matters: the status may be read only when there is an exchange. In both cases
        // readAnswer returns an error, which is why error() is taken without a check.
        if (!exchange || !isSuccess(exchange->status))
            return readAnswer(exchange).error();
        element root;
        if (m_parser.parse(exchange->body).get(root))
            return malformedAnswer();
        return root;
    }

private:
    simdjson::dom::parser m_parser;
};

FoundRecordsReader::FoundRecordsReader() : m_parser(std::make_unique<Parser>()) {}

// Defined here, where Parser is complete: unique_ptr needs the full type to delete it, and the
// header only declares it.
FoundRecordsReader::~FoundRecordsReader() = default;

FoundRecords FoundRecordsReader::readQueryAnswer(const std::string& className, const base::Result<HttpResponse>& exchange)
{
    auto root = m_parser->parse(exchange);
    if (!root)
        return root.error();
    return records(className, *root);
}

std::vector<FoundRecords> FoundRecordsReader::readBatchAnswer(const std::vector<std::string>& classNames,
                                                              const base::Result<HttpResponse>& exchange)
{
    auto root = m_parser->parse(exchange);
    array answers;
    // Answers are matched to queries by position, so the counts must agree: 2 answers for 3 class
    // names turn root into an error, and all 3 queries get it. The size is read only once
    // get_array has succeeded.
    if (root && (root->at_key("answers").get_array().get(answers) || answers.size() != classNames.size()))
        root = malformedAnswer();
    std::vector<FoundRecords> found;
    found.reserve(classNames.size());
    if (!root) {
        for (std::size_t i = 0; i < classNames.size(); ++i)
            found.emplace_back(root.error());
        return found;
    }
    std::size_t index = 0;
    // The index stays in range because the sizes were compared above. A failed entry is still
    // pushed, which keeps later results in line with their queries.
    for (element entry : answers)
        found.push_back(batchEntry(classNames[index++], entry));
    return found;
}

}
