/*
 * Runs the SQL behind accounts, their sessions and their password reset links. Public calls hand a
 * lambda to `m_database.read` or `m_database.write`, and an error returned from a step ends that
 * lambda before the later steps run. Accounts come first: session and reset rows refer to an
 * `account` row. Address conflicts are looked for inside the write, while user name conflicts are
 * left to the unique column and put into words afterwards by `takenError`. Times are compared the
 * same way throughout: a row is live while `expires_at` is greater than the given time.
 */
#include "store/server/accounts/AccountStore.h"

#include "store/server/accounts/EmailAddress.h"
#include "store/server/database/WallClock.h"

namespace store::server {

namespace {

// The column order here is what `accountFrom` reads by position, so the two must change together.
// Look-ups append their own WHERE clause.
constexpr const char* accountColumns = "SELECT object_id, username, email, password_hash FROM account";

Account accountFrom(const SqlRow& row)
{
    return Account{row.text(0), row.text(1), row.text(2), row.text(3)};
}

// Runs inside the caller's transaction, so sign-up can store the account and its session as one
// write. The grant's plain token is left out of the row; only its digest is bound. Expiry is
// judged against the grant's own `createdAt`, not a fresh clock reading.
base::Result<void> insertSession(SqlSession& sql, const SessionGrant& session)
{
    // Expired sessions are dropped as their account logs in again, so the table stays small.
    if (auto expired = sql.run("DELETE FROM account_session WHERE user_id = ? AND expires_at <= ?",
            {session.userId, session.createdAt});
        !expired)
        return expired.error();
    return succeeded(sql.run("INSERT INTO account_session(token_digest, user_id, created_at, expires_at)"
                             " VALUES (?, ?, ?, ?)",
        {session.digest, session.userId, session.createdAt, session.expiresAt}));
}

// Whether an account other than `objectId` has `email`, letter case aside.
base::Result<bool> emailBelongsToAnother(SqlSession& sql, const std::string& email, const std::string& objectId)
{
    return hasRow(sql, "SELECT 1 FROM account WHERE email_key = ? AND object_id <> ?",
        {EmailAddress::normalized(email), objectId});
}

}

base::Error AccountStore::usernameTaken()
{
    return {base::ErrorCode::conflict, "username_taken", "Account already exists for this username."};
}

base::Error AccountStore::emailTaken()
{
    return {base::ErrorCode::conflict, "email_taken", "Account already exists for this e-mail address."};
}

// The user name is unique by the table itself, whereas `email_key` is only declared NOT NULL here.
// `types.key` is used for the columns that are looked up or indexed, `types.integer` for the
// times.
std::string AccountStore::accountTable(const SqlTypes& types)
{
    std::string integer = types.integer, key = types.key;
    return "CREATE TABLE account (object_id " + key + " PRIMARY KEY, username " + key + " NOT NULL UNIQUE,"
        " email TEXT NOT NULL, email_key " + key + " NOT NULL, password_hash TEXT NOT NULL, created_at " + integer
        + " NOT NULL, updated_at " + integer + " NOT NULL)" + types.keyed + ";";
}

std::string AccountStore::sessionTable(const SqlTypes& types)
{
    std::string integer = types.integer, key = types.key;
    // The index serves the statements that pick sessions by account: dropping expired ones, ending
    // all of them after a reset, and removing the account.
    return "CREATE TABLE account_session (token_digest " + key + " PRIMARY KEY, user_id " + key
        + " NOT NULL REFERENCES account(object_id) ON DELETE CASCADE, created_at " + integer + " NOT NULL, expires_at "
        + integer + " NOT NULL)" + types.keyed + ";"
        + "CREATE INDEX account_session_user ON account_session(user_id);";
}

std::string AccountStore::resetLinkTable(const SqlTypes& types)
{
    std::string integer = types.integer, key = types.key;
    // `spent_at` is the one column that may be null, and null means the link hasn't been used. A
    // spent link keeps its row until the account asks for another link or is removed.
    return "CREATE TABLE password_reset (token_digest " + key + " PRIMARY KEY, user_id " + key
        + " NOT NULL REFERENCES account(object_id) ON DELETE CASCADE, created_at " + integer + " NOT NULL, expires_at "
        + integer + " NOT NULL, spent_at " + integer + ")" + types.keyed + ";"
        + "CREATE INDEX password_reset_by_user ON password_reset(user_id);";
}

base::Error AccountStore::takenError(const std::string& objectId, const std::optional<std::string>& username)
{
    // Without a new user name in the write, the address is the only unique value that can have
    // clashed.
    if (!username)
        return emailTaken();
    // This look-up is a separate read after the failed write has ended, so it sees the table as it
    // is now. If the read itself fails, the answer falls back to the address.
    auto named = m_database.read([&](SqlSession& sql) {
        return hasRow(sql, "SELECT 1 FROM account WHERE username = ? AND object_id <> ?", {*username, objectId});
    });
    return named && *named ? usernameTaken() : emailTaken();
}

base::Result<void> AccountStore::create(const Account& account, const SessionGrant& session)
{
    // `emailTaken` carries the same conflict code as the database's own error. This flag tells
    // them apart, so a conflict already identified in the lambda isn't looked up a second time.
    bool addressTaken = false;
    auto created = m_database.write([&](SqlSession& sql) -> base::Result<void> {
        auto taken = emailBelongsToAnother(sql, account.email, account.objectId);
        if (!taken)
            return taken.error();
        if ((addressTaken = *taken))
            return emailTaken();
        // One clock reading fills both columns, so a new account has equal creation and update
        // times.
        auto now = nowMilliseconds();
        if (auto inserted = sql.run("INSERT INTO account(object_id, username, email, email_key, password_hash,"
                                    " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {account.objectId, account.username, account.email, EmailAddress::normalized(account.email),
                    account.passwordHash, now, now});
            !inserted)
            return inserted.error();
        // Must follow the account insert, because the session's `user_id` refers to that row; the
        // grant therefore has to be made for `account.objectId`.
        return insertSession(sql, session);
    });
    // The database's own conflict: a name taken, or an address taken by a write on another
    // instance since the check.
    if (!created && created.error().code == base::ErrorCode::conflict && !addressTaken)
        return takenError(account.objectId, account.username);
    return created;
}

// `column` is pasted into the SQL text, so it must be a fixed name from this class and never
// input; `value` is bound as a parameter. No match gives an empty optional, not an error.
base::Result<std::optional<Account>> AccountStore::findOne(const char* column, const std::string& value)
{
    // No stored name or id holds a NUL (and not every engine could send one).
    if (value.find('\0') != std::string::npos)
        return std::optional<Account>();
    return m_database.read([&](SqlSession& sql) {
        return firstRow(sql, std::string(accountColumns) + " WHERE " + column + " = ?", {value}, accountFrom);
    });
}

base::Result<std::optional<Account>> AccountStore::findByUsername(const std::string& username)
{
    return findOne("username", username);
}

base::Result<std::optional<Account>> AccountStore::findById(const std::string& objectId)
{
    return findOne("object_id", objectId);
}

base::Result<std::vector<Account>> AccountStore::findByEmail(const std::string& email)
{
    // An address nobody has gives an empty vector, which is a success.
    return m_database.read([&](SqlSession& sql) -> base::Result<std::vector<Account>> {
        std::vector<Account> found;
        auto ran = sql.run(std::string(accountColumns) + " WHERE email_key = ?", {EmailAddress::normalized(email)},
            [&](const SqlRow& row) { found.push_back(accountFrom(row)); });
        if (!ran)
            return ran.error();
        return found;
    });
}

base::Result<void> AccountStore::updateIdentity(const std::string& objectId, const std::optional<std::string>& username,
    const std::optional<std::string>& email)
{
    bool addressTaken = false;
    auto updated = m_database.write([&](SqlSession& sql) -> base::Result<void> {
        if (email) {
            auto taken = emailBelongsToAnother(sql, *email, objectId);
            if (!taken)
                return taken.error();
            if ((addressTaken = *taken))
                return emailTaken();
        }
        // The key is derived from the same optional as the address, so the two columns change
        // together or not at all.
        auto emailKey = email ? std::optional<std::string>(EmailAddress::normalized(*email)) : std::nullopt;
        // A null parameter makes `coalesce` keep the stored value. With username "bea" and no
        // e-mail, the name becomes "bea", the address and its key stay, and `updated_at` still
        // moves.
        return succeeded(sql.run("UPDATE account SET username = coalesce(?, username), email = coalesce(?, email),"
                                 " email_key = coalesce(?, email_key), updated_at = ? WHERE object_id = ?",
            {textOrNull(username), textOrNull(email), textOrNull(emailKey), nowMilliseconds(), objectId}));
    });
    if (!updated && updated.error().code == base::ErrorCode::conflict && !addressTaken)
        return takenError(objectId, username);
    return updated;
}

base::Result<void> AccountStore::startSession(const SessionGrant& session)
{
    return m_database.write([&](SqlSession& sql) { return insertSession(sql, session); });
}

base::Result<void> AccountStore::endSession(const std::string& digest)
{
    return m_database.write(
        [&](SqlSession& sql) { return succeeded(sql.run("DELETE FROM account_session WHERE token_digest = ?", {digest})); });
}

base::Result<std::optional<std::string>> AccountStore::sessionUser(const std::string& digest, std::int64_t now)
{
    // This runs on every request that carries a session.
    return m_database.read([&](SqlSession& sql) {
        // The comparison is strict: a session with `expires_at` 5000 is found at 4999 but not at
        // 5000, which is also when `insertSession` may delete it.
        return firstRow(sql, "SELECT user_id FROM account_session WHERE token_digest = ? AND expires_at > ?", {digest, now},
            [](const SqlRow& row) { return row.text(0); });
    });
}

base::Result<void> AccountStore::storeResetLink(const std::string& userId, const std::string& digest, std::int64_t now,
    std::int64_t expiresAt)
{
    return m_database.write([&](SqlSession& sql) -> base::Result<void> {
        // Links that can no longer be used are dropped as the account asks for a new one.
        if (auto stale = sql.run("DELETE FROM password_reset WHERE user_id = ? AND (spent_at IS NOT NULL OR expires_at <= ?)",
                {userId, now});
            !stale)
            return stale.error();
        // Earlier links that are unspent and unexpired stay valid beside the new one, so an
        // account can hold several until one is spent.
        return succeeded(sql.run("INSERT INTO password_reset(token_digest, user_id, created_at, expires_at)"
                                 " VALUES (?, ?, ?, ?)",
            {digest, userId, now, expiresAt}));
    });
}

base::Result<std::optional<std::string>> AccountStore::resetLinkOwner(const std::string& digest, std::int64_t now)
{
    return m_database.read([&](SqlSession& sql) {
        return firstRow(sql,
            "SELECT user_id FROM password_reset WHERE token_digest = ? AND spent_at IS NULL AND expires_at > ?",
            {digest, now}, [](const SqlRow& row) { return row.text(0); });
    });
}

// `userId` must be the owner `resetLinkOwner` gave for this digest, since the statements below
// don't compare the two.
base::Result<bool> AccountStore::spendResetLink(const std::string& digest, const std::string& userId,
    const std::string& passwordHash, std::int64_t now)
{
    // Spending the link is the guard: of two submissions at once (on any instances), the
    // second waits for the first's write and then finds the link spent.
    return m_database.write([&](SqlSession& sql) -> base::Result<bool> {
        auto spent = sql.run("UPDATE password_reset SET spent_at = ?"
                             " WHERE token_digest = ? AND spent_at IS NULL AND expires_at > ?",
            {now, digest, now});
        if (!spent)
            return spent.error();
        // The digest is the primary key, so the count is 1 or 0. Zero covers an unknown, expired
        // or already spent link, and returning here leaves the password and sessions untouched.
        if (*spent != 1)
            return false;
        if (auto password = sql.run("UPDATE account SET password_hash = ?, updated_at = ? WHERE object_id = ?",
                {passwordHash, now, userId});
            !password)
            return password.error();
        if (auto sessions = sql.run("DELETE FROM account_session WHERE user_id = ?", {userId}); !sessions)
            return sessions.error();
        // The new password makes every other link of the account stale.
        if (auto others = sql.run("UPDATE password_reset SET spent_at = ? WHERE user_id = ? AND spent_at IS NULL",
                {now, userId});
            !others)
            return others.error();
        return true;
    });
}

base::Result<void> AccountStore::removeAccountRows(SqlSession& sql, const std::string& objectId)
{
    // Rows that refer to the account go before the account itself, so the order holds even without
    // the cascade. Each statement takes the id as its single parameter. On a failure the remaining
    // ones are skipped, and undoing the earlier ones is up to the caller's transaction.
    for (const char* statement : {"DELETE FROM account_session WHERE user_id = ?", "DELETE FROM password_reset WHERE user_id = ?",
             "DELETE FROM account WHERE object_id = ?"})
        if (auto done = sql.run(statement, {objectId}); !done)
            return done.error();
    return {};
}

}
