#pragma once

// SqliteAccounts: the AccountStore in the service's SQLite database: the tables
// `account` (SqliteAccountTable.h), `account_session` and `password_reset`, written on the one
// writer connection (SqliteDatabase::run) and read on the readers.
//
// Session times are kept in seconds (as the first version stored them), link times in
// milliseconds; the AccountStore interface speaks milliseconds throughout.

#include "store/server/accounts/AccountStore.h"
#include "store/server/database/Migration.h"
#include "store/server/sqlite/SqliteDatabase.h"

namespace store::server {

class SqliteAccounts : public AccountStore {
public:
    explicit SqliteAccounts(SqliteDatabase& database) : m_database(database) {}

    // The account, session and link tables, in order, after the record tables.
    static void addMigrations(MigrationList& migrations);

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
    SqliteDatabase& m_database;
};

}
