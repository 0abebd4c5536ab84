#pragma once

// StoreCaller: one caller of a running StoreServer, with its own HTTP connection and the
// application id and client key set; signUp() makes a caller with an account and a
// session. The record helpers build the JSON bodies of docs/api.md.
//
//   testsupport::StoreServer store;
//   auto alice = testsupport::StoreCaller::signUp(store, "alice");
//   auto created = alice.create("JoinEvent", {{"userId", alice.userId()}, {"eventId", id}});
//   auto hits = alice.query("JoinEvent", {testsupport::equals("userId", alice.userId())});
//   EXPECT_EQ(testsupport::objectIds(hits), std::vector<std::string>{created.json()["objectId"]});
//
// signUp throws std::runtime_error when the service refuses the account.

#include "support/HttpClient.h"
#include "support/StoreServer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

class StoreCaller {
public:
    // An anonymous caller: keys, no session.
    explicit StoreCaller(const StoreServer& store);
    static StoreCaller signUp(const StoreServer& store, const std::string& username,
        const nlohmann::json& fields = nlohmann::json::object());

    HttpClient& http() { return *m_http; }
    const std::string& userId() const { return m_userId; }
    const std::string& sessionToken() const { return m_sessionToken; }

    HttpResponse create(const std::string& className, const nlohmann::json& fields,
        const std::optional<nlohmann::json>& acl = std::nullopt);
    HttpResponse read(const std::string& className, const std::string& objectId);
    HttpResponse update(const std::string& className, const std::string& objectId, const nlohmann::json& fields);
    HttpResponse remove(const std::string& className, const std::string& objectId);
    HttpResponse query(const std::string& className, const std::vector<nlohmann::json>& where,
        const std::vector<std::string>& order = {}, std::optional<int> limit = std::nullopt);

    // The ACL the app gives a record by default: readable by everyone, the caller may write.
    nlohmann::json defaultAcl() const;

private:
    std::unique_ptr<HttpClient> m_http;
    std::string m_userId;
    std::string m_sessionToken;
};

nlohmann::json dateValue(const std::string& iso);
nlohmann::json equals(const std::string& key, const nlohmann::json& value);
nlohmann::json atLeast(const std::string& key, const nlohmann::json& value);
nlohmann::json containsText(const std::string& key, const std::string& text);

// The objectIds of a query answer's results, in answer order.
std::vector<std::string> objectIds(const HttpResponse& answer);

}
