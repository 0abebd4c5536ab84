#pragma once

// Sessions: the log-ins of accounts. Each session is a SecretToken; the caller gets the
// token's text once, the database keeps only its digest, the account's objectId and
// when the session ends. The request pipeline resolves the X-Zelvio-Session header
// through userIdForToken().
//
//   auto token = sessions.start(sql, userId);     // inside the sign-up's transaction
//   ...
//   sessions.end(token);                            // log-out
//   sessions.endAllOf(sql, userId);                 // a password was reset
//
// Sessions last `lifetime` (a year by default: the app keeps its login between runs);
// an ended or expired session resolves to nothing. Every instance of the service reads
// the same table, so any instance serves any session.

#include "store/server/Database.h"
#include "store/server/Migration.h"
#include "store/server/SessionResolver.h"

#include <chrono>
#include <string>

#include "base/Result.h"

namespace store::server {

class Sessions : public SessionResolver {
public:
    struct Settings {
        std::chrono::seconds lifetime = std::chrono::hours(24 * 365);
    };

    Sessions(Database& database, Settings settings);

    // The session table; needs the account table of Accounts::addMigrations first.
    static void addMigrations(MigrationList& migrations);

    // Starts a session for `userId` within the caller's use of the connection (so that
    // sign-up can create the account and its session in one transaction). Returns the
    // token's text, the only copy there will be.
    base::Result<std::string> start(SqlConnection& sql, const std::string& userId) const;

    // Ends the session of `token`; an unknown token is no error.
    base::Result<void> end(std::string_view token);

    // Ends every session of `userId`.
    static base::Result<void> endAllOf(SqlConnection& sql, const std::string& userId);

    std::optional<std::string> userIdForToken(std::string_view token) override;

private:
    Database& m_database;
    Settings m_settings;
};

}
