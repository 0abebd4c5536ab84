/*
 * Answers HTTP requests that create, read, update, delete and query records, turning each into a
 * call on one record table and its result into a JSON reply. The single-record handlers and the
 * plain query check the class name first, then decode the body if they use one, and reach the
 * table only once both have passed. The table returns records as finished JSON text, which goes
 * into the reply without being parsed again. A batch gathers its lookups by objectId per class,
 * runs its other queries one by one, and writes all answers in the order of the request.
 */
#include "store/server/records/RecordRoutes.h"

#include "store/server/http/ErrorReply.h"
#include "store/server/http/JsonBody.h"

#include "store/common/Names.h"

namespace store::server {

namespace {

const char* reservedKeys[] = {"objectId", "createdAt", "updatedAt", "ACL"};

// A batch entry without "query": every record of the class, as an empty body asks.
const nlohmann::json emptyQuery = nlohmann::json::object();

Response invalidClassName()
{
    return errorReply(ErrorCode::invalidArgument, "invalid_class_name",
        "A class name starts with a letter and holds only letters, digits and \"_\" (at most 64).");
}

// An empty result means the handler may go on; otherwise it holds the reply to send back as it is.
std::optional<Response> checkClassName(const Request& request)
{
    if (isValidName(request.parameter("className")))
        return std::nullopt;
    return invalidClassName();
}

// Needs nothing but count() from the decoded fields, so one check serves both new fields and
// changes. With several reserved keys present, the error names the first in the order of
// reservedKeys.
template<typename Map>
std::optional<base::Error> reservedKeyError(const Map& fields)
{
    for (const char* key : reservedKeys) {
        if (fields.count(key))
            return base::Error{base::ErrorCode::invalidArgument, "reserved_key", std::string("The key \"") + key + "\" is kept by the store and cannot be a field."};
    }
    return std::nullopt;
}

// Without a session the record is readable by everyone and nobody is granted write access here.
AccessRights defaultRights(const AccessRules::Caller& caller)
{
    AccessRights rights;
    rights.publicRead = true;
    if (caller)
        rights.grant(*caller, Access::readWrite);
    return rights;
}

base::Result<std::optional<AccessRights>> rightsFromBody(const nlohmann::json& body)
{
    auto acl = optionalObjectMember(body, "ACL");
    if (!acl)
        return acl.error();
    // A null member is a success without rights, distinct from the error above: create() then
    // falls back to its defaults, while update() passes the absence on.
    if ((*acl)->is_null())
        return std::optional<AccessRights>();
    auto rights = accessRightsFromJson(**acl);
    if (!rights)
        return rights.error();
    return std::optional<AccessRights>(std::move(*rights));
}

// What a create or update request asks for: {"fields": {...}, "ACL": {...}}, both optional.
template<typename Fields>
struct RecordBody {
    Fields fields;
    std::optional<AccessRights> rights; // absent when the body names none
};

// `decodeFields` is fieldsFromJson for a new record, fieldChangesFromJson for changes.
// Every error is the caller's (400).
template<typename Fields>
base::Result<RecordBody<Fields>> recordBody(const Request& request, base::Result<Fields> (*decodeFields)(const nlohmann::json&))
{
    auto body = jsonObjectBody(request);
    if (!body)
        return body.error();
    if (auto known = checkKnownMembers(*body, {"fields", "ACL"}); !known)
        return known.error();
    auto fieldsJson = optionalObjectMember(*body, "fields");
    if (!fieldsJson)
        return fieldsJson.error();
    auto fields = decodeFields(**fieldsJson);
    if (!fields)
        return fields.error();
    if (auto reserved = reservedKeyError(*fields))
        return *reserved;
    auto rights = rightsFromBody(*body);
    if (!rights)
        return rights.error();
    return RecordBody<Fields>{std::move(*fields), std::move(*rights)};
}

// A caller without a session who may not write is unknown rather than refused.
Response refusalFor(const base::Error& error, const Request& request, std::string_view context)
{
    // A logged-in caller keeps the permission error, since logging in again would not help; every
    // other error code passes through unchanged.
    if (error.code == ErrorCode::permissionDenied && !request.userId)
        return errorReply(ErrorCode::unauthenticated, "session_required", "Please log in first.");
    return errorReply(error, context);
}

Response recordReply(int status, base::Result<std::string>&& record, const Request& request, std::string_view context)
{
    if (!record)
        return refusalFor(record.error(), request, context);
    return Response::bytes(status, "application/json", std::move(*record));
}

}

RecordRoutes::RecordRoutes(RecordTable& records)
    : m_records(records)
{
}

Response RecordRoutes::create(const Request& request)
{
    if (auto refusal = checkClassName(request))
        return *refusal;
    auto body = recordBody(request, fieldsFromJson);
    if (!body)
        return errorReply(body.error());
    // An ACL in the body replaces the defaults whole rather than adding to them, so a caller who
    // sends one gets no write grant from here beyond what it lists.
    auto created = m_records.create(request.parameter("className"), body->fields,
        body->rights.value_or(defaultRights(request.userId)), std::nullopt, request.userId);
    return recordReply(201, std::move(created), request, "create record");
}

Response RecordRoutes::read(const Request& request)
{
    if (auto refusal = checkClassName(request))
        return *refusal;
    return recordReply(200, m_records.read(request.parameter("className"), request.parameter("objectId"), request.userId),
        request, "read record");
}

Response RecordRoutes::update(const Request& request)
{
    if (auto refusal = checkClassName(request))
        return *refusal;
    auto body = recordBody(request, fieldChangesFromJson);
    if (!body)
        return errorReply(body.error());
    // The rights stay optional here, so an update without an ACL reaches the table as exactly that
    // and not as the defaults of a new record.
    auto updated = m_records.update(request.parameter("className"), request.parameter("objectId"), body->fields,
        body->rights, request.userId);
    return recordReply(200, std::move(updated), request, "update record");
}

Response RecordRoutes::remove(const Request& request)
{
    if (auto refusal = checkClassName(request))
        return *refusal;
    auto removed = m_records.remove(request.parameter("className"), request.parameter("objectId"), request.userId);
    if (!removed)
        return refusalFor(removed.error(), request, "delete record");
    return Response::json(200, nlohmann::json::object());
}

Response RecordRoutes::query(const Request& request)
{
    if (auto refusal = checkClassName(request))
        return *refusal;
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    auto query = queryFromJson(request.parameter("className"), *body);
    if (!query)
        return errorReply(query.error());
    return recordReply(200, m_records.query(*query, request.userId), request, "query records");
}

namespace {

// The objectId a query asks for when it can only be answered by that one record: its one
// constraint is objectId equal to a text, and it skips nothing.
const std::string* lookedUpObjectId(const QueryDescription& query)
{
    // The returned pointer points into the query, so a caller must copy the text before the query
    // goes away.
    if (query.constraints.size() != 1 || query.skip != 0)
        return nullptr;
    const auto& constraint = query.constraints.front();
    if (constraint.key != "objectId" || constraint.op != ConstraintOp::equals)
        return nullptr;
    // Null for an objectId compared with a value that is not a text, which leaves the entry to the
    // ordinary query.
    return std::get_if<std::string>(&constraint.value);
}

}

// Once the list itself is accepted the reply is 200, and a bad or refused entry carries its own
// status inside its answer without stopping the others.
Response RecordRoutes::batchQuery(const Request& request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    auto queries = body->find("queries");
    if (queries == body->end() || !queries->is_array() || queries->empty())
        return errorReply(ErrorCode::invalidArgument, "invalid_batch", "A batch needs a non-empty \"queries\" list.");
    if (queries->size() > maxBatchQueries)
        return errorReply(ErrorCode::invalidArgument, "batch_too_large",
            "A batch holds at most " + std::to_string(maxBatchQueries) + " queries.");
    // One slot per entry from the start, so lookups answered after the loop still land at their
    // entry's place.
    std::vector<BatchAnswer> answers(queries->size());
    // Lookups by objectId, per class: the app's burst of them is answered by one statement.
    std::map<std::string, std::vector<std::pair<std::size_t, std::string>>> lookups;
    for (std::size_t i = 0; i < queries->size(); ++i) {
        const auto& entry = (*queries)[i];
        // The order of these tests matters: indexing a const JSON object by a missing key is
        // undefined, so contains() has to come before it.
        if (!entry.is_object() || !entry.contains("className") || !entry["className"].is_string()
            || !isValidName(entry["className"].get<std::string>())) {
            answers[i].reply = invalidClassName();
            continue;
        }
        auto className = entry["className"].get<std::string>();
        auto queryMember = entry.find("query");
        auto query = queryFromJson(className, queryMember == entry.end() ? emptyQuery : *queryMember);
        if (!query) {
            answers[i].reply = errorReply(query.error());
            continue;
        }
        if (const auto* objectId = lookedUpObjectId(*query)) {
            lookups[className].emplace_back(i, *objectId);
            continue;
        }
        answers[i].reply = recordReply(200, m_records.query(*query, request.userId), request, "query records");
    }
    // Owns the record texts that the answers point to, so it must live until the reply is written.
    // Adding another class to a std::map moves no existing element, which keeps earlier pointers
    // valid.
    std::map<std::string, std::map<std::string, std::string>> found;
    for (const auto& [className, wanted] : lookups)
        answerLookups(request, className, wanted, found[className], answers);
    // Written in one pass into one buffer: a burst's answer is some 40 KB of records.
    std::size_t size = 16;
    // The 48 covers an answer's wrapping: 11 characters up to the status, 23 from "200" to the
    // opening bracket of the results and 3 to close make 37 for a lookup. The 16 above covers the
    // outer 14.
    for (const auto& answer : answers)
        size += 48 + (answer.record ? answer.record->size() : answer.reply.body.size());
    std::string text;
    text.reserve(size);
    text += "{\"answers\":[";
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const auto& answer = answers[i];
        text += i ? ",{\"status\":" : "{\"status\":";
        if (answer.isLookup) {
            // A lookup that found nothing gives an empty results list with status 200, not an
            // error.
            text += "200,\"body\":{\"results\":[";
            if (answer.record)
                text += *answer.record;
            text += "]}}";
        } else {
            text += std::to_string(answer.reply.status);
            text += ",\"body\":";
            // Inserted unescaped, so every reply stored in an answer must have a JSON body, or the
            // whole batch becomes unreadable.
            text += answer.reply.body;
            text += '}';
        }
    }
    text += "]}";
    return Response::bytes(200, "application/json", std::move(text));
}

// Reads all wanted ids of one class with a single call and hands the results out by index. An id
// asked for twice gives two answers pointing to the same text.
void RecordRoutes::answerLookups(const Request& request, const std::string& className,
    const std::vector<std::pair<std::size_t, std::string>>& wanted, std::map<std::string, std::string>& found,
    std::vector<BatchAnswer>& answers)
{
    std::vector<std::string> ids;
    ids.reserve(wanted.size());
    for (const auto& [index, objectId] : wanted)
        ids.push_back(objectId);
    auto read = m_records.readableByObjectId(className, ids, request.userId);
    if (!read) {
        // The failure is given to each entry of this class only; isLookup stays unset, so
        // batchQuery() writes these as ordinary replies.
        for (const auto& [index, objectId] : wanted)
            answers[index].reply = refusalFor(read.error(), request, "query records");
        return;
    }
    // Moved into the caller's map before any pointer is taken, because the answers outlive this
    // call.
    found = std::move(*read);
    for (const auto& [index, objectId] : wanted) {
        auto record = found.find(objectId);
        answers[index].isLookup = true;
        answers[index].record = record == found.end() ? nullptr : &record->second;
    }
}

}
