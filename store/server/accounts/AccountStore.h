#pragma once

// AccountStore: the credentials of the user accounts, their sessions and their password
// reset links, in whichever database keeps the store (Database.h). Sessions and links
// are kept as digests of their tokens only (SecretToken), never the tokens.
//
//   auto grant = sessions.grantFor(userId);                  // Sessions.h
//   accounts.create({objectId, "ana", "ana@example.org", hash}, grant);
//   auto account = accounts.findByUsername("ana");           // Result<std::optional<Account>>
//   auto user = accounts.sessionUser(digest, nowMilliseconds());
//
// Every call is one transaction of its own: create() makes the account and its first
// session together or neither; spendResetLink() spends the link, sets the password, ends
// the account's sessions and makes its other links stale together. Times are
// milliseconds since 1970 (WallClock.h).
//
// The tables: `account` (objectId, user name, e-mail address as typed plus a lower-case
// form for look-ups, the Argon2id hash of the password, the times), `account_session`
// and `password_reset`, each engine's schema steps. User names are unique and compared
// exactly as typed (a unique index); e-mail addresses are unique without regard to ASCII
// letter case: checked before each write, and on PostgreSQL, where instances write side
// by side, a unique index as well. Errors: "username_taken", "email_taken" (conflict),
// "database_error" (internal) for anything else.
//
// The application's own fields of an account ("name", "surname", "birthday", "image",
// any typed field) are a record of the internal class "_User" with the same objectId in
// the RecordTable, so that queries over accounts work exactly like queries over records.
// That record is readable by everyone with the app keys and writable by its own user.
// Only an objectId that has an `account` row is an account: a "_User" record left by an
// interrupted sign-up is never listed.

#include "store/server/database/Database.h"
#include "store/server/database/SqlTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace store::server {

struct Account {
    std::string objectId;
    std::string username;
    std::string email;
    std::string passwordHash;
};

// A session about to be stored: the digest of its token, the account, and its times.
struct SessionGrant {
    std::string token; // the text the caller gets once; never stored
    std::string digest;
    std::string userId;
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;
};

class AccountStore {
public:
    // The class name of the records that hold the accounts' own fields.
    static constexpr const char* fieldsClass = "_User";

    explicit AccountStore(Database& database) : m_database(database) {}

    // The account and its first session, in one transaction.
    base::Result<void> create(const Account& account, const SessionGrant& session);

    base::Result<std::optional<Account>> findByUsername(const std::string& username);
    base::Result<std::optional<Account>> findById(const std::string& objectId);
    // Every account whose address equals `email` without regard to ASCII letter case.
    base::Result<std::vector<Account>> findByEmail(const std::string& email);

    // Changes the user name and/or the e-mail address (absent: unchanged).
    base::Result<void> updateIdentity(const std::string& objectId, const std::optional<std::string>& username,
        const std::optional<std::string>& email);

    // Stores a session (and drops the account's expired ones).
    base::Result<void> startSession(const SessionGrant& session);
    // Ends the session of `digest`; an unknown one is no error.
    base::Result<void> endSession(const std::string& digest);
    // The account of a live session.
    base::Result<std::optional<std::string>> sessionUser(const std::string& digest, std::int64_t now);

    // Stores a reset link valid until `expiresAt` (and drops the account's unusable ones).
    base::Result<void> storeResetLink(const std::string& userId, const std::string& digest, std::int64_t now,
        std::int64_t expiresAt);
    // The account of an unspent, unexpired link.
    base::Result<std::optional<std::string>> resetLinkOwner(const std::string& digest, std::int64_t now);
    // Spends the link and sets the account's password hash, ends its sessions and spends
    // its other links. False when the link was no longer usable (another submission got
    // there first): then nothing changed.
    base::Result<bool> spendResetLink(const std::string& digest, const std::string& userId,
        const std::string& passwordHash, std::int64_t now);

    // Removes the account's credentials, sessions and reset links, as one step of the
    // caller's transaction (the deletion of an account with all its records).
    static base::Result<void> removeAccountRows(SqlSession& sql, const std::string& objectId);

    // The conflicts of a taken user name and a taken address.
    static base::Error usernameTaken();
    static base::Error emailTaken();

    // The tables of the accounts, their sessions and their reset links, in an engine's
    // types: for its schema steps, which add the index of the addresses their own way.
    static std::string accountTable(const SqlTypes& types);
    static std::string sessionTable(const SqlTypes& types);
    static std::string resetLinkTable(const SqlTypes& types);

private:
    // The account whose `column` ("username", "object_id") is `value`.
    base::Result<std::optional<Account>> findOne(const char* column, const std::string& value);
    // Which uniqueness a write that conflicted broke: the user name if another account
    // has it, else the address.
    base::Error takenError(const std::string& objectId, const std::optional<std::string>& username);

    Database& m_database;
};

}
