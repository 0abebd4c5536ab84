/*
 * Turns calls on records into HTTP requests to the store and gives the answers back unjudged, so a
 * test can check refusals as well as successes. Sign-up is the exception: it throws on failure,
 * because later calls depend on its user id and session token. The session travels as a header on
 * the caller's own client, and the user id shapes the default ACL of the records it creates.
 */
#include "support/StoreCaller.h"

#include <stdexcept>

namespace testsupport {

StoreCaller::StoreCaller(const StoreServer& store)
    : m_http(std::make_unique<HttpClient>(store.baseUrl()))
{
    store.authorize(*m_http);
}

StoreCaller StoreCaller::signUp(const StoreServer& store, const std::string& username, const nlohmann::json& fields)
{
    StoreCaller caller(store);
    nlohmann::json body = {{"username", username}, {"password", "correct horse " + username},
        {"email", username + "@example.org"}, {"fields", fields}};
    auto answer = caller.http().post("/users", body.dump());
    auto json = answer.json();
    if (answer.status != 201 || !json.contains("sessionToken"))
        throw std::runtime_error("sign-up of " + username + " failed: " + std::to_string(answer.status) + " "
            + answer.body + answer.transportError);
    caller.m_userId = json["user"]["objectId"];
    caller.m_sessionToken = json["sessionToken"];
    // Set on the client itself, so every later request through http() or the record methods
    // carries the session.
    caller.m_http->setHeader("X-Zelvio-Session", caller.m_sessionToken);
    return caller;
}

HttpResponse StoreCaller::create(const std::string& className, const nlohmann::json& fields,
    const std::optional<nlohmann::json>& acl)
{
    // Only a missing ACL is replaced by the default; an empty JSON object passed by the test is
    // sent as it is.
    nlohmann::json body = {{"fields", fields}, {"ACL", acl.value_or(defaultAcl())}};
    return m_http->post("/classes/" + className, body.dump());
}

HttpResponse StoreCaller::read(const std::string& className, const std::string& objectId)
{
    return m_http->get("/classes/" + className + "/" + objectId);
}

HttpResponse StoreCaller::update(const std::string& className, const std::string& objectId,
    const nlohmann::json& fields)
{
    return m_http->put("/classes/" + className + "/" + objectId, nlohmann::json({{"fields", fields}}).dump());
}

HttpResponse StoreCaller::remove(const std::string& className, const std::string& objectId)
{
    return m_http->remove("/classes/" + className + "/" + objectId);
}

HttpResponse StoreCaller::query(const std::string& className, const std::vector<nlohmann::json>& where,
    const std::vector<std::string>& order, std::optional<int> limit)
{
    nlohmann::json body = nlohmann::json::object();
    body["where"] = where;
    body["order"] = order;
    // Without a limit the key is left out of the body, while an empty order is still sent as an
    // empty array.
    if (limit)
        body["limit"] = *limit;
    return m_http->post("/classes/" + className + "/query", body.dump());
}

// For a caller with user id "u1" this gives "*" read only and "u1" read and write. An anonymous
// caller has no id to add, so its records get no writer at all.
nlohmann::json StoreCaller::defaultAcl() const
{
    nlohmann::json acl = {{"*", {{"read", true}, {"write", false}}}};
    if (!m_userId.empty())
        acl[m_userId] = {{"read", true}, {"write", true}};
    return acl;
}

nlohmann::json dateValue(const std::string& iso)
{
    return {{"__type", "Date"}, {"iso", iso}};
}

// This and the next two helpers each build one condition for the where list of query(); they
// differ only in the operator name.
nlohmann::json equals(const std::string& key, const nlohmann::json& value)
{
    return {{"key", key}, {"op", "equals"}, {"value", value}};
}

nlohmann::json atLeast(const std::string& key, const nlohmann::json& value)
{
    return {{"key", key}, {"op", "atLeast"}, {"value", value}};
}

nlohmann::json containsText(const std::string& key, const std::string& text)
{
    return {{"key", key}, {"op", "containsText"}, {"value", text}};
}

std::vector<std::string> objectIds(const HttpResponse& answer)
{
    std::vector<std::string> ids;
    auto json = answer.json();
    if (!json.is_object() || !json.contains("results"))
        return ids;
    // A record without an objectId adds an empty string, so the list stays as long as the results.
    // An answer without results, such as an error, gives an empty list.
    for (const auto& record : json["results"])
        ids.push_back(record.value("objectId", ""));
    return ids;
}

}
