/*
 * Turns HTTP exchanges into JSON or an Error, and record JSON into Record objects and back. An
 * exchange goes through readAnswer, and the JSON it yields can then go to recordFromJson, which
 * makes the object for its class, or to adoptRecordJson, which fills a record that exists already.
 * A missing id or bad fields fail the whole record, while a bad date or bad rights are left
 * unknown and the record is still read.
 */
#include "store/client/detail/Answers.h"

#include "store/client/UserAccount.h"
#include "store/client/detail/RefusalWords.h"
#include "store/common/ErrorStatus.h"
#include "kit/Localization.h"

namespace store::detail {

namespace {

using nlohmann::json;

std::optional<Date> optionalDate(const json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    auto value = valueFromJson(*found, key);
    // valueFromJson reads field values of other kinds too, so a text or a file under this key is
    // turned away before std::get, which would throw on it.
    if (!value || !std::holds_alternative<Date>(*value))
        return std::nullopt;
    return std::get<Date>(*value);
}

// The service's error body read back into the Error it answered with: the code from the
// status, the reason from the body's "code".
base::Error refusal(const HttpResponse& response)
{
    base::ErrorCode code = errorCodeForStatus(response.status);
    json body = json::parse(response.body, nullptr, false);
    // A body that is not JSON parses to a discarded value, which is no object, so a 502 with an
    // HTML page drops to the message below that names only the status.
    if (body.is_object() && body.contains("message") && body["message"].is_string() &&
        !body["message"].get_ref<const std::string&>().empty()) {
        auto reason = body.find("code");
        bool named = reason != body.end() && reason->is_string() && !reason->get_ref<const std::string&>().empty();
        return {code, named ? reason->get<std::string>() : "store_refused", refusalInLanguage(body["message"].get<std::string>())};
    }
    return {code, "store_refused",
            kit::filledIn(kit::localized("store", "The store refused the request (status %1)."), {std::to_string(response.status)})};
}

}

base::Error malformedAnswer()
{
    return {base::ErrorCode::internal, "store_malformed_answer", kit::localized("store", "The store's answer could not be read.")};
}

base::Result<json> readAnswer(base::Result<HttpResponse> exchange)
{
    if (!exchange)
        return exchange.error();
    const HttpResponse& response = *exchange;
    if (response.status < 200 || response.status > 299)
        return refusal(response);
    json body = json::parse(response.body, nullptr, false);
    // An empty body is not JSON either, so a 204 without content ends here as malformed, while the
    // bare text null is valid JSON and passes.
    if (body.is_discarded())
        return malformedAnswer();
    return body;
}

base::Result<void> adoptRecordJson(Record& record, const json& object)
{
    if (!object.is_object())
        return malformedAnswer();
    auto objectId = object.find("objectId");
    if (objectId == object.end() || !objectId->is_string() || objectId->get_ref<const std::string&>().empty())
        return malformedAnswer();
    // Read in place: value() would copy the whole fields object first.
    static const json noFields;
    auto fieldsMember = object.find("fields");
    auto fields = fieldsFromJson(fieldsMember == object.end() ? noFields : *fieldsMember);
    // Nothing has been written to the record yet: adoptStored comes after the last check that can
    // fail, so a rejected answer leaves the record as it was.
    if (!fields)
        return base::Error{base::ErrorCode::internal, "store_malformed_answer", "The store's answer could not be read: " + fields.error().message};
    std::optional<AccessRights> rights;
    if (auto acl = object.find("ACL"); acl != object.end()) {
        auto decoded = accessRightsFromJson(*acl);
        if (decoded)
            rights = std::move(*decoded);
    }
    record.adoptStored(objectId->get<std::string>(), std::move(*fields), std::move(rights),
                       optionalDate(object, "createdAt"), optionalDate(object, "updatedAt"));
    return {};
}

base::Result<RecordPtr> recordFromJson(const std::string& className, const json& object)
{
    if (className == UserAccount::accountClassName) {
        auto account = std::make_shared<UserAccount>();
        auto adopted = account->adoptJson(object);
        if (!adopted)
            return adopted.error();
        return RecordPtr(account);
    }
    auto record = std::make_shared<Record>(className);
    auto adopted = adoptRecordJson(*record, object);
    if (!adopted)
        return adopted.error();
    return record;
}

json recordToJson(const Record& record)
{
    json object = {{"objectId", record.objectId()}, {"fields", fieldsToJson(record.fields())}};
    // Rights and dates the record does not know are left out, not written as null, so reading the
    // object back with adoptRecordJson leaves them unknown again.
    if (record.accessRights())
        object["ACL"] = accessRightsToJson(*record.accessRights());
    if (record.createdAt())
        object["createdAt"] = valueToJson(*record.createdAt());
    if (record.updatedAt())
        object["updatedAt"] = valueToJson(*record.updatedAt());
    return object;
}

}
