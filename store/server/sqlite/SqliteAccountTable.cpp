/*
 * Keeps accounts in one SQLite table and finds them by username, id or email. Usernames are kept
 * unique by the table itself, and a violation is translated into a conflict error after the
 * statement fails. Emails are compared through a normalized copy in email_key, whose index is not
 * unique, so create() and updateIdentity() look for another holder before they write. That lookup
 * and the write are separate statements on the caller's connection, so they need to run in one
 * write transaction to hold together.
 */
#include "store/server/sqlite/SqliteAccountTable.h"

#include "store/server/accounts/EmailAddress.h"
#include "store/server/database/WallClock.h"

#include <sqlite3.h>

namespace store::server {

namespace {

// email keeps the address as it was given, while email_key holds the form that lookups compare.
// Both must be written together, or an account can no longer be found by its address.
const char* schema = R"sql(
CREATE TABLE account (
    object_id TEXT PRIMARY KEY,
    username TEXT NOT NULL UNIQUE,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX account_by_email ON account(email_key);
)sql";

// accountFrom() reads these by position, so the order here and the indexes there must change
// together.
constexpr const char* columns = "object_id, username, email, password_hash";

Account accountFrom(const SqliteStatement& row)
{
    return Account{row.text(0), row.text(1), row.text(2), row.text(3)};
}

// `where` becomes part of the SQL text, so it must be a column name fixed in the code; the value
// is bound. Both columns used, username and object_id, are unique, so one step is enough.
base::Result<std::optional<Account>> findOne(SqliteConnection& sql, const std::string& where, const std::string& value)
{
    auto& select = sql.cached("SELECT " + std::string(columns) + " FROM account WHERE " + where + " = ?1");
    select.bind(1, std::string_view(value));
    auto row = select.step();
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<Account>();
    return std::optional<Account>(accountFrom(select));
}

// Must be called right after the failed statement, because SQLite keeps only the code of the
// connection's latest call. The extended codes tell a duplicate from other broken constraints,
// such as NOT NULL, which stay ordinary errors.
bool isUniqueViolation(SqliteConnection& sql)
{
    return sqlite3_extended_errcode(sql.handle()) == SQLITE_CONSTRAINT_UNIQUE
        || sqlite3_extended_errcode(sql.handle()) == SQLITE_CONSTRAINT_PRIMARYKEY;
}

base::Error usernameTaken()
{
    return base::Error{base::ErrorCode::conflict, "username_taken", "Account already exists for this username."};
}

// Whether an account other than `objectId` has `email`, letter case aside.
base::Result<bool> emailBelongsToAnother(SqliteConnection& sql, const std::string& email, const std::string& objectId)
{
    // Leaving out the account's own row lets it save its address again or change only the letter
    // case. A step that yields a row means that someone else has the address.
    auto select = sql.prepare("SELECT 1 FROM account WHERE email_key = ?1 AND object_id <> ?2");
    select.bind(1, std::string_view(EmailAddress::normalized(email)));
    select.bind(2, std::string_view(objectId));
    return select.step();
}

}

base::Error SqliteAccountTable::emailTaken()
{
    return AccountStore::emailTaken();
}

void SqliteAccountTable::addMigrations(MigrationList& migrations)
{
    migrations.add({"accounts-1", schema});
}

base::Result<void> SqliteAccountTable::create(SqliteConnection& sql, const Account& account)
{
    auto taken = emailBelongsToAnother(sql, account.email, account.objectId);
    if (!taken)
        return taken.error();
    if (*taken)
        return emailTaken();
    // ?6 is used twice, so that both times come from a single clock reading.
    auto& insert = sql.cached("INSERT INTO account(object_id, username, email, email_key, password_hash, created_at,"
                              " updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)");
    insert.bind(1, std::string_view(account.objectId));
    insert.bind(2, std::string_view(account.username));
    insert.bind(3, std::string_view(account.email));
    insert.bind(4, std::string_view(EmailAddress::normalized(account.email)));
    insert.bind(5, std::string_view(account.passwordHash));
    insert.bind(6, nowMilliseconds());
    auto done = insert.run();
    // The username is not looked up beforehand: the insert itself decides, and other failures pass
    // through unchanged.
    if (!done && isUniqueViolation(sql))
        return usernameTaken();
    return done;
}

base::Result<std::optional<Account>> SqliteAccountTable::findByUsername(SqliteConnection& sql, const std::string& username)
{
    // Compares exactly, letter case included, since the column has SQLite's default collation;
    // only email lookups go through a normalized form.
    return findOne(sql, "username", username);
}

base::Result<std::optional<Account>> SqliteAccountTable::findById(SqliteConnection& sql, const std::string& objectId)
{
    return findOne(sql, "object_id", objectId);
}

// Returns a list because the index on email_key allows several accounts with one address. No match
// gives an empty list, not an error, and a failure midway discards what was gathered.
base::Result<std::vector<Account>> SqliteAccountTable::findByEmail(SqliteConnection& sql, const std::string& email)
{
    auto& select = sql.cached("SELECT " + std::string(columns) + " FROM account WHERE email_key = ?1");
    select.bind(1, std::string_view(EmailAddress::normalized(email)));
    std::vector<Account> found;
    for (;;) {
        auto row = select.step();
        if (!row)
            return row.error();
        if (!*row)
            return found;
        found.push_back(accountFrom(select));
    }
}

base::Result<void> SqliteAccountTable::updateIdentity(SqliteConnection& sql, const std::string& objectId,
    const std::optional<std::string>& username, const std::optional<std::string>& email)
{
    // Checked only when an address is given; a change of username alone does not depend on who
    // holds which email.
    if (email) {
        auto taken = emailBelongsToAnother(sql, *email, objectId);
        if (!taken)
            return taken.error();
        if (*taken)
            return emailTaken();
    }
    // A null parameter makes coalesce keep the column's present value. With a new username and no
    // email, ?3 and ?4 are null, so email and email_key both stay while username and updated_at
    // change.
    auto& update = sql.cached("UPDATE account SET username = coalesce(?2, username), email = coalesce(?3, email),"
                              " email_key = coalesce(?4, email_key), updated_at = ?5 WHERE object_id = ?1");
    update.bind(1, std::string_view(objectId));
    update.bind(2, username);
    update.bind(3, email);
    // Null exactly when the email is, so that the address and its key never change apart.
    update.bind(4, email ? std::optional<std::string>(EmailAddress::normalized(*email)) : std::nullopt);
    update.bind(5, nowMilliseconds());
    auto done = update.run();
    if (!done && isUniqueViolation(sql))
        return usernameTaken();
    return done;
}

// Stores the hash as given, so the caller does the hashing. The account's updated_at moves as
// well.
base::Result<void> SqliteAccountTable::setPasswordHash(SqliteConnection& sql, const std::string& objectId, const std::string& hash)
{
    auto& update = sql.cached("UPDATE account SET password_hash = ?2, updated_at = ?3 WHERE object_id = ?1");
    update.bind(1, std::string_view(objectId));
    update.bind(2, std::string_view(hash));
    update.bind(3, nowMilliseconds());
    return update.run();
}

}
