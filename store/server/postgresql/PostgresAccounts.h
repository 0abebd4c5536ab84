#pragma once

// PostgresAccounts: the AccountStore on PostgreSQL: the tables `account`,
// `account_session` and `password_reset`, every time in milliseconds. Each call is one
// transaction on a pooled connection; any instance of the service sees what another
// wrote once that call has returned.
//
// An e-mail address is unique by a unique index on its lower-case form, so that two
// sign-ups with one address on two instances at once cannot both succeed.

#include "store/server/accounts/AccountStore.h"
#include "store/server/postgresql/PostgresPool.h"

namespace store::server {

class PostgresAccounts : public AccountStore {
public:
    explicit PostgresAccounts(PostgresPool& pool) : m_pool(pool) {}

    // The account, session and link tables (a schema step).
    static const char* schema();

    base::Result<void> create(const Account& account, const SessionGrant& session) override;
    base::Result<std::optional<Account>> findByUsername(const std::string& username) override;
    base::Result<std::optional<Account>> findById(const std::string& objectId) override;
    base::Result<std::vector<Account>> findByEmail(const std::string& email) override;
    base::Result<void> updateIdentity(const std::string& objectId, const std::optional<std::string>& username,
        const std::optional<std::string>& email) override;
    base::Result<void> startSession(const SessionGrant& session) override;
    base::Result<void> endSession(const std::string& digest) override;
    base::Result<std::optional<std::string>> sessionUser(const std::string& digest, std::int64_t now) override;
    base::Result<void> storeResetLink(const std::string& userId, const std::string& digest, std::int64_t now,
        std::int64_t expiresAt) override;
    base::Result<std::optional<std::string>> resetLinkOwner(const std::string& digest, std::int64_t now) override;
    base::Result<bool> spendResetLink(const std::string& digest, const std::string& userId,
        const std::string& passwordHash, std::int64_t now) override;

private:
    base::Result<std::optional<Account>> findOne(const char* sql, const std::string& value);

    PostgresPool& m_pool;
};

}
