#pragma once

// AccountStore: the credentials of the user accounts, their sessions and their password
// reset links, whatever database keeps them (SqliteAccounts, PostgresAccounts). Sessions
// and links are kept as digests of their tokens only (SecretToken), never the tokens.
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
// User names are unique and compared exactly as typed; e-mail addresses are unique
// without regard to ASCII letter case. Errors: "username_taken", "email_taken"
// (conflict), "database_error" (internal) for anything else.
//
// The application's own fields of an account are a record of the internal class
// "_User" with the same objectId in the RecordTable (see SqliteAccountTable.h).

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

    virtual ~AccountStore() = default;

    // The account and its first session, in one transaction.
    virtual base::Result<void> create(const Account& account, const SessionGrant& session) = 0;

    virtual base::Result<std::optional<Account>> findByUsername(const std::string& username) = 0;
    virtual base::Result<std::optional<Account>> findById(const std::string& objectId) = 0;
    // Every account whose address equals `email` without regard to ASCII letter case.
    virtual base::Result<std::vector<Account>> findByEmail(const std::string& email) = 0;

    // Changes the user name and/or the e-mail address (absent: unchanged).
    virtual base::Result<void> updateIdentity(const std::string& objectId, const std::optional<std::string>& username,
        const std::optional<std::string>& email) = 0;

    // Stores a session (and drops the account's expired ones).
    virtual base::Result<void> startSession(const SessionGrant& session) = 0;
    // Ends the session of `digest`; an unknown one is no error.
    virtual base::Result<void> endSession(const std::string& digest) = 0;
    // The account of a live session.
    virtual base::Result<std::optional<std::string>> sessionUser(const std::string& digest, std::int64_t now) = 0;

    // Stores a reset link valid until `expiresAt` (and drops the account's unusable ones).
    virtual base::Result<void> storeResetLink(const std::string& userId, const std::string& digest, std::int64_t now,
        std::int64_t expiresAt) = 0;
    // The account of an unspent, unexpired link.
    virtual base::Result<std::optional<std::string>> resetLinkOwner(const std::string& digest, std::int64_t now) = 0;
    // Spends the link and sets the account's password hash, ends its sessions and spends
    // its other links. False when the link was no longer usable (another submission got
    // there first): then nothing changed.
    virtual base::Result<bool> spendResetLink(const std::string& digest, const std::string& userId,
        const std::string& passwordHash, std::int64_t now) = 0;

protected:
    static base::Error usernameTaken()
    {
        return {base::ErrorCode::conflict, "username_taken", "Account already exists for this username."};
    }

public:
    static base::Error emailTaken()
    {
        return {base::ErrorCode::conflict, "email_taken", "Account already exists for this e-mail address."};
    }
};

}
