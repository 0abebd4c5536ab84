#pragma once

// Sessions: the log-ins of accounts. Each session is a SecretToken; the caller gets the
// token's text once, the AccountStore keeps only its digest, the account's objectId and
// when the session ends. The request pipeline resolves the X-Zelvio-Session header
// through userIdForToken().
//
//   auto grant = sessions.grantFor(userId);       // stored by accounts.create(account, grant)
//   auto token = sessions.start(userId);          // log-in
//   sessions.end(token);                          // log-out
//
// Sessions last `lifetime` (a year by default: the app keeps its login between runs);
// an ended or expired session resolves to nothing. Every instance of the service reads
// the same store, so any instance serves any session.

#include "store/server/accounts/AccountStore.h"
#include "store/server/http/SessionResolver.h"

#include <chrono>
#include <string>

#include "base/Result.h"

namespace store::server {

class Sessions : public SessionResolver {
public:
    struct Settings {
        std::chrono::seconds lifetime = std::chrono::hours(24 * 365);
    };

    Sessions(AccountStore& accounts, Settings settings);

    // A fresh session for `userId`, not stored yet (sign-up stores it with the account).
    SessionGrant grantFor(const std::string& userId) const;

    // Stores a fresh session for `userId` and returns its token's text, the only copy
    // there will be.
    base::Result<std::string> start(const std::string& userId);

    // Ends the session of `token`; an unknown token is no error.
    base::Result<void> end(std::string_view token);

    base::Result<std::optional<std::string>> userIdForToken(std::string_view token) override;

private:
    AccountStore& m_accounts;
    Settings m_settings;
};

}
