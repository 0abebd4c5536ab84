#pragma once

// SqliteAccountTable: the credentials of the user accounts, one row of `account` each: objectId,
// user name (unique, compared exactly as typed), e-mail address (as typed, plus a
// lower-case form for lookups), the Argon2id hash of the password, and the times.
//
// The application's own fields of an account ("name", "surname", "birthday", "image",
// any typed field) are a record of the internal class "_User" with the same objectId in
// the SqliteRecordTable, so that queries over accounts work exactly like queries over records.
// That record is readable by everyone with the app keys and writable by its own user.
// Only an objectId that has an `account` row is an account: a "_User" record left by an
// interrupted sign-up is never listed.
//
//   auto id = accounts.create(sql, {.username = "ana", .email = "ana@example.org"}, hash);
//   auto account = accounts.findByUsername(sql, "ana");
//
// The SQLite side of the AccountStore (SqliteAccounts): every function works on the
// connection the caller holds (inside SqliteDatabase::run), so callers compose them into one
// transaction. Errors: "username_taken" for a second
// account of one user name, "email_taken" for a second account of one e-mail address
// (compared without regard to letter case), "database_error" for anything else. The
// address check reads before it writes; that is safe as every write runs on the one
// writer connection (SqliteDatabase::run), in the caller's transaction.

#include "store/server/accounts/AccountStore.h"
#include "store/server/database/Migration.h"
#include "store/server/sqlite/SqliteConnection.h"

#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace store::server {

class SqliteAccountTable {
public:
    // The class name of the records that hold the accounts' own fields.
    static constexpr const char* fieldsClass = AccountStore::fieldsClass;

    static void addMigrations(MigrationList& migrations);

    static base::Result<void> create(SqliteConnection& sql, const Account& account);

    // The conflict error of an address another account has.
    static base::Error emailTaken();

    static base::Result<std::optional<Account>> findByUsername(SqliteConnection& sql, const std::string& username);
    static base::Result<std::optional<Account>> findById(SqliteConnection& sql, const std::string& objectId);
    // Every account whose address equals `email` without regard to ASCII letter case.
    static base::Result<std::vector<Account>> findByEmail(SqliteConnection& sql, const std::string& email);

    // Changes the user name and/or the e-mail address (absent: unchanged).
    static base::Result<void> updateIdentity(SqliteConnection& sql, const std::string& objectId,
        const std::optional<std::string>& username, const std::optional<std::string>& email);

    static base::Result<void> setPasswordHash(SqliteConnection& sql, const std::string& objectId, const std::string& hash);
};

}
