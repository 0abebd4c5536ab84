/*
 * Answers the download and the deletion of a person's own data. Both read request.userId
 * unchecked, so a session must have been established before they are called. Deletion goes from
 * cheap to final: the body, the limit on wrong passwords, the account, the password hash, and only
 * then the removal.
 */
#include "store/server/domain/PersonalDataRoutes.h"

#include "store/server/http/ErrorReply.h"
#include "store/server/http/JsonBody.h"

#include <nlohmann/json.hpp>

namespace store::server::domain {

namespace {

// For a session whose account is no longer found, for instance when it was deleted from another
// one.
Response accountGone()
{
    return errorReply(base::ErrorCode::notFound, "account_not_found", "This account no longer exists.");
}

}

PersonalDataRoutes::PersonalDataRoutes(RecordTable& records, AccountStore& accounts, FileStorage& files,
    PasswordHasher& hasher, std::unique_ptr<AttemptCounter> wrongPasswords)
    : m_accounts(accounts)
    , m_hasher(hasher)
    , m_export(records, accounts, files)
    , m_deletion(records, files)
    , m_wrongPasswords(std::move(wrongPasswords))
{
}

Response PersonalDataRoutes::download(const Request& request)
{
    auto zip = m_export.zipOf(*request.userId);
    if (!zip)
        return errorReply(zip.error(), "data download");
    auto response = Response::bytes(200, "application/zip", std::move(*zip));
    response.headers["Content-Disposition"] = "attachment; filename=\"zelvio-data.zip\"";
    return response;
}

Response PersonalDataRoutes::deleteAccount(const Request& request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    // The end test must come first, as there is no value to look at when the key is missing.
    auto password = body->find("password");
    if (password == body->end() || !password->is_string() || password->get<std::string>().empty())
        return errorReply(base::ErrorCode::invalidArgument, "password_missing", "Type your password to delete your account.");

    const std::string& userId = *request.userId;
    // Keyed by account, so all sessions of a person share one count; user 42 counts under
    // "user:42".
    std::string attemptKey = "user:" + userId;
    // Asked before hashing, so a blocked caller costs no hash, and even the right password is
    // refused while the limit holds.
    if (!m_wrongPasswords->allows(attemptKey))
        return errorReply(base::ErrorCode::tooManyRequests, "too_many_attempts",
            "Too many wrong passwords. Please try again later.");
    auto account = m_accounts.findById(userId);
    if (!account)
        return errorReply(account.error(), "account deletion");
    if (!*account)
        return accountGone();
    // Two layers: no result means the check could not be made and answers busy, while a result of
    // false is a wrong password. Only the latter is counted.
    auto matches = m_hasher.verify(password->get<std::string>(), (*account)->passwordHash);
    if (!matches)
        return busyReply();
    if (!*matches) {
        m_wrongPasswords->count(attemptKey);
        return errorReply(base::ErrorCode::permissionDenied, "wrong_password",
            "That password is not right. Your account was not deleted.");
    }
    if (auto removed = m_deletion.remove(userId); !removed)
        return errorReply(removed.error(), "account deletion");
    return Response::json(200, nlohmann::json::object());
}

}
