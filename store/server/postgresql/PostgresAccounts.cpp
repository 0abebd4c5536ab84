/*
 * Each operation runs its SQL in a lambda on a connection lent by m_pool and hands failures back
 * as base::Result errors. Operations of several statements open a PostgresTransaction, return
 * early on the first failure and keep their changes through the commit() at the end; single
 * statements go without one. Account lookups pass through accountFrom, so their SELECT lists share
 * one column order. Sessions and reset links are found by digest, and both count as expired from
 * the very millisecond in expires_at. Their tables reference account, so an account row has to
 * exist before either can be stored for it.
 */
#include "store/server/postgresql/PostgresAccounts.h"

#include "store/server/accounts/EmailAddress.h"
#include "store/server/database/WallClock.h"

namespace store::server {

namespace {

// Reads columns by position, so a SELECT that feeds this must list object_id, username, email,
// password_hash in exactly that order. Four texts in a row would swap silently if the order
// changed.
Account accountFrom(const PgRows& rows, int row)
{
    return Account{rows.text(row, 0), rows.text(row, 1), rows.text(row, 2), rows.text(row, 3)};
}

// An absent text becomes SQL NULL, which the coalesce() calls in updateIdentity read as "keep the
// stored value". An empty string is present and would be written as such.
PgValue optionalText(const std::optional<std::string>& text)
{
    return text ? PgValue(*text) : PgValue(nullptr);
}

// Opens no transaction of its own: create and startSession call it inside theirs, so the clean-up
// and the new row are committed together.
base::Result<void> insertSession(PostgresConnection& pg, const SessionGrant& session)
{
    // Expired sessions are dropped as their account logs in again, so the table stays small.
    auto expired = pg.query("DELETE FROM account_session WHERE user_id = $1 AND expires_at <= $2",
        {session.userId, session.createdAt});
    if (!expired)
        return expired.error();
    // The foreign key on user_id makes this fail for an account that does not exist, which is why
    // create inserts the account first.
    auto inserted = pg.query(
        "INSERT INTO account_session(token_digest, user_id, created_at, expires_at) VALUES ($1, $2, $3, $4)",
        {session.digest, session.userId, session.createdAt, session.expiresAt});
    if (!inserted)
        return inserted.error();
    return {};
}

// Which uniqueness a conflict broke: the user name if another account has it, else the
// address.
base::Error takenError(PostgresConnection& pg, const std::string& username, const std::string& objectId)
{
    // The account's own row is left out by object_id, so that an account sent its present name
    // together with a taken address is told about the address and not about its own name. A failed
    // lookup also falls through to the address error.
    auto named = pg.query("SELECT 1 FROM account WHERE username = $1 AND object_id <> $2", {username, objectId});
    if (named && named->count() > 0)
        return {base::ErrorCode::conflict, "username_taken", "Account already exists for this username."};
    return AccountStore::emailTaken();
}

}

// The account table comes first because the other two reference it, and deleting an account
// removes its sessions and links by cascade. The address is stored twice: email as given, and
// email_key in normalized form, which carries the unique index. A NULL spent_at marks a reset link
// as not yet used.
const char* PostgresAccounts::schema()
{
    return R"sql(
CREATE TABLE account (
    object_id TEXT COLLATE "C" PRIMARY KEY,
    username TEXT COLLATE "C" NOT NULL UNIQUE,
    email TEXT NOT NULL,
    email_key TEXT COLLATE "C" NOT NULL,
    password_hash TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX account_by_email ON account(email_key);
CREATE TABLE account_session (
    token_digest TEXT COLLATE "C" PRIMARY KEY,
    user_id TEXT COLLATE "C" NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX account_session_user ON account_session(user_id);
CREATE TABLE password_reset (
    token_digest TEXT COLLATE "C" PRIMARY KEY,
    user_id TEXT COLLATE "C" NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL,
    spent_at BIGINT
);
CREATE INDEX password_reset_by_user ON password_reset(user_id);
)sql";
}

// Stores the account and its first session together, so a sign-up whose session cannot be written
// leaves no account behind that would block the name on a second try.
base::Result<void> PostgresAccounts::create(const Account& account, const SessionGrant& session)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<void> {
        PostgresTransaction transaction(pg);
        auto now = nowMilliseconds();
        // $6 is used twice, so a new account starts with updated_at equal to created_at.
        auto inserted = pg.query("INSERT INTO account(object_id, username, email, email_key, password_hash, created_at,"
                                 " updated_at) VALUES ($1, $2, $3, $4, $5, $6, $6)",
            {account.objectId, account.username, account.email, EmailAddress::normalized(account.email),
                account.passwordHash, now});
        if (!inserted) {
            if (inserted.error().code != base::ErrorCode::conflict)
                return inserted.error();
            // PostgreSQL refuses further statements in a transaction after one has failed, so the
            // rollback must come before takenError can run its SELECT on the same connection.
            transaction.rollback();
            return takenError(pg, account.username, account.objectId);
        }
        if (auto started = insertSession(pg, session); !started)
            return started;
        return transaction.commit();
    });
}

// Shared by the lookups by name and by id. The sql must take one parameter and select the columns
// accountFrom expects. No match is a successful result holding nullopt, which keeps "no such
// account" apart from a database error.
base::Result<std::optional<Account>> PostgresAccounts::findOne(const char* sql, const std::string& value)
{
    // No stored name or id holds a NUL, and libpq could not send one.
    if (value.find('\0') != std::string::npos)
        return std::optional<Account>();
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<std::optional<Account>> {
        auto rows = pg.query(sql, {value});
        if (!rows)
            return rows.error();
        if (rows->count() == 0)
            return std::optional<Account>();
        return std::optional<Account>(accountFrom(*rows, 0));
    });
}

base::Result<std::optional<Account>> PostgresAccounts::findByUsername(const std::string& username)
{
    return findOne("SELECT object_id, username, email, password_hash FROM account WHERE username = $1", username);
}

base::Result<std::optional<Account>> PostgresAccounts::findById(const std::string& objectId)
{
    return findOne("SELECT object_id, username, email, password_hash FROM account WHERE object_id = $1", objectId);
}

// Compares normalized forms, so the caller may pass the address in whatever case the user typed.
// The unique index on email_key limits the result to one account at most, and an unknown address
// gives an empty vector.
base::Result<std::vector<Account>> PostgresAccounts::findByEmail(const std::string& email)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<std::vector<Account>> {
        auto rows = pg.query("SELECT object_id, username, email, password_hash FROM account WHERE email_key = $1",
            {EmailAddress::normalized(email)});
        if (!rows)
            return rows.error();
        std::vector<Account> found;
        for (int row = 0; row < rows->count(); ++row)
            found.push_back(accountFrom(*rows, row));
        return found;
    });
}

// Changes the name, the address or both in one statement, so either both take effect or neither
// does. An objectId that matches no row changes nothing and still counts as success.
base::Result<void> PostgresAccounts::updateIdentity(const std::string& objectId,
    const std::optional<std::string>& username, const std::optional<std::string>& email)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<void> {
        // email and email_key must change together, or lookups and the unique index would go on
        // using the old address. Both are therefore absent or present at once.
        auto emailKey = email ? std::optional<std::string>(EmailAddress::normalized(*email)) : std::nullopt;
        auto updated = pg.query("UPDATE account SET username = coalesce($2, username), email = coalesce($3, email),"
                                " email_key = coalesce($4, email_key), updated_at = $5 WHERE object_id = $1",
            {objectId, optionalText(username), optionalText(email), optionalText(emailKey), nowMilliseconds()});
        if (!updated) {
            if (updated.error().code != base::ErrorCode::conflict)
                return updated.error();
            // Without a new name the conflict can only concern the address, so no lookup is
            // needed. The UPDATE stood outside an explicit transaction, so takenError can query at
            // once with no rollback before it.
            return username ? takenError(pg, *username, objectId) : emailTaken();
        }
        return {};
    });
}

base::Result<void> PostgresAccounts::startSession(const SessionGrant& session)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<void> {
        PostgresTransaction transaction(pg);
        if (auto started = insertSession(pg, session); !started)
            return started;
        return transaction.commit();
    });
}

// Deleting a digest that is not stored is a success too, so ending a session twice does no harm.
base::Result<void> PostgresAccounts::endSession(const std::string& digest)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<void> {
        auto removed = pg.query("DELETE FROM account_session WHERE token_digest = $1", {digest});
        if (!removed)
            return removed.error();
        return {};
    });
}

base::Result<std::optional<std::string>> PostgresAccounts::sessionUser(const std::string& digest, std::int64_t now)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<std::optional<std::string>> {
        // The strict comparison is the counterpart of the <= in insertSession: with expires_at
        // 5000 a session still answers at now 4999, and at 5000 it is both refused here and open
        // to deletion there.
        auto rows = pg.query("SELECT user_id FROM account_session WHERE token_digest = $1 AND expires_at > $2",
            {digest, now});
        if (!rows)
            return rows.error();
        if (rows->count() == 0)
            return std::optional<std::string>();
        return std::optional<std::string>(rows->text(0, 0));
    });
}

// Earlier links that are unspent and unexpired stay usable beside the new one; they end when one
// of them is spent or their time runs out.
base::Result<void> PostgresAccounts::storeResetLink(const std::string& userId, const std::string& digest,
    std::int64_t now, std::int64_t expiresAt)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<void> {
        PostgresTransaction transaction(pg);
        // Links that can no longer be used are dropped as the account asks for a new one.
        auto stale = pg.query(
            "DELETE FROM password_reset WHERE user_id = $1 AND (spent_at IS NOT NULL OR expires_at <= $2)", {userId, now});
        if (!stale)
            return stale.error();
        auto inserted = pg.query("INSERT INTO password_reset(token_digest, user_id, created_at, expires_at)"
                                 " VALUES ($1, $2, $3, $4)",
            {digest, userId, now, expiresAt});
        if (!inserted)
            return inserted.error();
        return transaction.commit();
    });
}

// Only looks: the link stays unspent, so this can be called before the new password is known. Its
// answer may be outdated by the time the password arrives, and spendResetLink therefore tests the
// same conditions again.
base::Result<std::optional<std::string>> PostgresAccounts::resetLinkOwner(const std::string& digest, std::int64_t now)
{
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<std::optional<std::string>> {
        auto rows = pg.query("SELECT user_id FROM password_reset"
                             " WHERE token_digest = $1 AND spent_at IS NULL AND expires_at > $2",
            {digest, now});
        if (!rows)
            return rows.error();
        if (rows->count() == 0)
            return std::optional<std::string>();
        return std::optional<std::string>(rows->text(0, 0));
    });
}

// Marks the link spent, sets the password, ends the sessions and spends the other links in one
// transaction. A failure on the way returns before the commit, so a link is not used up without
// its password change.
base::Result<bool> PostgresAccounts::spendResetLink(const std::string& digest, const std::string& userId,
    const std::string& passwordHash, std::int64_t now)
{
    // Spending the link is the guard: of two submissions at once (on any instances), the
    // second waits for the first's row lock and then finds the link spent.
    return m_pool.use([&](PostgresConnection& pg) -> base::Result<bool> {
        PostgresTransaction transaction(pg);
        auto spent = pg.query("UPDATE password_reset SET spent_at = $2"
                              " WHERE token_digest = $1 AND spent_at IS NULL AND expires_at > $2",
            {digest, now});
        if (!spent)
            return spent.error();
        // token_digest is the primary key, so the count is 0 or 1. Zero means unknown, expired or
        // already spent, and the caller gets the same false for all three, with the account
        // untouched.
        if (spent->changed() != 1)
            return false;
        auto password = pg.query("UPDATE account SET password_hash = $2, updated_at = $3 WHERE object_id = $1",
            {userId, passwordHash, now});
        if (!password)
            return password.error();
        // Sessions opened under the old password end here, so every device has to log in again.
        auto sessions = pg.query("DELETE FROM account_session WHERE user_id = $1", {userId});
        if (!sessions)
            return sessions.error();
        // The new password makes every other link of the account stale.
        auto others = pg.query("UPDATE password_reset SET spent_at = $2 WHERE user_id = $1 AND spent_at IS NULL",
            {userId, now});
        if (!others)
            return others.error();
        // True is returned only after the commit has succeeded, so it means that the new password
        // is in force.
        if (auto committed = transaction.commit(); !committed)
            return committed.error();
        return true;
    });
}

}
