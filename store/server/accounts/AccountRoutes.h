#pragma once

// AccountRoutes: the HTTP face of the user accounts.
//
//   POST /users              sign-up    201 {"user": account, "sessionToken": "..."} | 400 | 409 | 503
//   POST /login              log-in     200 {"user": account, "sessionToken": "..."} | 401 | 429 | 503
//   POST /logout             log-out    200 {}; the session ends            (session required)
//   GET  /users/me           the caller's own account, with its e-mail     (session required)
//   PUT  /users/{objectId}   change one's own account: 200 account | 403 | 404 | 409
//   POST /users/query        accounts, public fields only: {"results": [...]} (session required)
//
// An account on the wire: {"objectId", "username", "email" (the caller's own account
// only), "createdAt", "updatedAt", "fields": {...}}. No answer ever holds a password or
// its hash, nor another user's e-mail address.
//
// A wrong password and an unknown user name get the same 401 "Invalid username/password."
// after the same amount of hashing. Failed log-ins are counted per user name and per
// client address; past the limit every attempt is 429 until the window has passed, a
// correct password included. A full hashing queue answers 503 "busy".

#include "store/server/accounts/AccountSettings.h"
#include "store/server/accounts/AccountStorage.h"
#include "store/server/accounts/PasswordHasher.h"
#include "store/server/accounts/Sessions.h"
#include "store/server/http/RouteTable.h"

#include <memory>

#include <nlohmann/json.hpp>

namespace store::server {

class AccountRoutes {
public:
    AccountRoutes(AccountStorage& storage, Sessions& sessions, PasswordHasher& hasher, const AccountSettings& settings);

    Response signUp(const Request& request);
    Response logIn(const Request& request);
    Response logOut(const Request& request);
    Response me(const Request& request);
    Response update(const Request& request);
    Response query(const Request& request);

    // Whether an answer may hold the account's e-mail: only its own user's may.
    enum class Email { shown, hidden };

    // The account as the API shows it: the "_User" record's JSON with the user name added,
    // and the e-mail when `email` is Email::shown.
    static nlohmann::json accountJson(const nlohmann::json& record, const std::string& username,
        const std::string& emailAddress, Email email);

private:
    Response sessionReply(int status, const std::string& userId, const std::string& username,
        const std::string& email, const std::string& token);

    AccountStore& m_accounts;
    RecordTable& m_records;
    Sessions& m_sessions;
    PasswordHasher& m_hasher;
    std::unique_ptr<AttemptCounter> m_failuresPerAccount;
    std::unique_ptr<AttemptCounter> m_failuresPerAddress;
    std::unique_ptr<AttemptCounter> m_signUpsPerAddress;
};

// 503 with reason "busy" and a Retry-After, for a full hashing queue.
Response busyReply();

}
