/*
 * Keeps user accounts, their login sessions and their password-reset links. Account rows are left
 * to SqliteAccountTable; session and link rows are handled here, each found by the digest of its
 * token. A change made of several statements runs inside a SqliteTransaction, and a step that
 * fails returns before commit(). A reset goes through storeResetLink, resetLinkOwner and
 * spendResetLink, the last of which checks the link again and also ends the account's sessions.
 */
#include "store/server/sqlite/SqliteAccounts.h"

#include "store/server/sqlite/SqliteAccountTable.h"
#include "store/server/sqlite/SqliteTransaction.h"

namespace store::server {

namespace {

// Drops the fraction: 10999 ms becomes 10. A session that expires at 10999 ms therefore already
// counts as expired at 10000 ms, since both become 10 and sessionUser asks for expires_at greater
// than now.
std::int64_t seconds(std::int64_t milliseconds)
{
    return milliseconds / 1000;
}

// Runs two statements, so callers open a transaction around it. The account row must exist first,
// as user_id references it.
base::Result<void> insertSession(SqliteConnection& sql, const SessionGrant& session)
{
    // Expired sessions are dropped as their account logs in again, so the table stays small.
    auto& expired = sql.cached("DELETE FROM account_session WHERE user_id = ?1 AND expires_at <= ?2");
    expired.bind(1, std::string_view(session.userId));
    // The new session's creation time serves as "now". The comparison is the exact opposite of the
    // one in sessionUser, so only sessions that lookup already refuses are deleted.
    expired.bind(2, seconds(session.createdAt));
    if (auto done = expired.run(); !done)
        return done;
    auto& insert = sql.cached(
        "INSERT INTO account_session(token_digest, user_id, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, std::string_view(session.digest));
    insert.bind(2, std::string_view(session.userId));
    insert.bind(3, seconds(session.createdAt));
    insert.bind(4, seconds(session.expiresAt));
    return insert.run();
}

// Logs the account out everywhere. An account without sessions is no error: the DELETE then
// matches no row.
base::Result<void> endSessionsOf(SqliteConnection& sql, const std::string& userId)
{
    auto& remove = sql.cached("DELETE FROM account_session WHERE user_id = ?1");
    remove.bind(1, std::string_view(userId));
    return remove.run();
}

}

// The account table comes first because both tables below reference it. Deleting an account row
// takes its sessions and links along through ON DELETE CASCADE, where foreign keys are enforced.
// The indexes on user_id serve that cascade and the statements here that select rows by account.
void SqliteAccounts::addMigrations(MigrationList& migrations)
{
    SqliteAccountTable::addMigrations(migrations);
    migrations.add({"sessions-1",
        "CREATE TABLE account_session ("
        " token_digest TEXT PRIMARY KEY,"
        " user_id TEXT NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,"
        " created_at INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL"
        ") WITHOUT ROWID;"
        "CREATE INDEX account_session_user ON account_session(user_id);"});
    // A NULL spent_at marks a link that has not been used; the time of use replaces it. Spent rows
    // stay until storeResetLink next runs for the same account.
    migrations.add({"password-reset-1",
        "CREATE TABLE password_reset ("
        " token_digest TEXT PRIMARY KEY,"
        " user_id TEXT NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,"
        " created_at INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL,"
        " spent_at INTEGER"
        ") WITHOUT ROWID;"
        "CREATE INDEX password_reset_by_user ON password_reset(user_id);"});
}

base::Result<void> SqliteAccounts::create(const Account& account, const SessionGrant& session)
{
    // Account and first session commit together, so a failed session insert does not leave an
    // account behind that the caller was told was not created.
    return m_database.run([&](SqliteConnection& sql) -> base::Result<void> {
        SqliteTransaction transaction(sql);
        if (auto created = SqliteAccountTable::create(sql, account); !created)
            return created;
        if (auto started = insertSession(sql, session); !started)
            return started;
        return transaction.commit();
    });
}

base::Result<std::optional<Account>> SqliteAccounts::findByUsername(const std::string& username)
{
    return m_database.read([&](SqliteConnection& sql) { return SqliteAccountTable::findByUsername(sql, username); });
}

base::Result<std::optional<Account>> SqliteAccounts::findById(const std::string& objectId)
{
    return m_database.read([&](SqliteConnection& sql) { return SqliteAccountTable::findById(sql, objectId); });
}

base::Result<std::vector<Account>> SqliteAccounts::findByEmail(const std::string& email)
{
    return m_database.read([&](SqliteConnection& sql) { return SqliteAccountTable::findByEmail(sql, email); });
}

base::Result<void> SqliteAccounts::updateIdentity(const std::string& objectId,
    const std::optional<std::string>& username, const std::optional<std::string>& email)
{
    // The address check of the account table reads before it writes, so check and change have to
    // share this transaction.
    return m_database.run([&](SqliteConnection& sql) -> base::Result<void> {
        SqliteTransaction transaction(sql);
        if (auto updated = SqliteAccountTable::updateIdentity(sql, objectId, username, email); !updated)
            return updated;
        return transaction.commit();
    });
}

base::Result<void> SqliteAccounts::startSession(const SessionGrant& session)
{
    // The transaction joins the removal of expired sessions to the insert: if the insert fails,
    // the removal is not committed either.
    return m_database.run([&](SqliteConnection& sql) -> base::Result<void> {
        SqliteTransaction transaction(sql);
        if (auto started = insertSession(sql, session); !started)
            return started;
        return transaction.commit();
    });
}

// Ending a session that is unknown or already gone succeeds, since a DELETE without a match is no
// error. It is a single statement, so it opens no transaction of its own.
base::Result<void> SqliteAccounts::endSession(const std::string& digest)
{
    return m_database.run([&](SqliteConnection& sql) -> base::Result<void> {
        auto& remove = sql.cached("DELETE FROM account_session WHERE token_digest = ?1");
        remove.bind(1, std::string_view(digest));
        return remove.run();
    });
}

base::Result<std::optional<std::string>> SqliteAccounts::sessionUser(const std::string& digest, std::int64_t now)
{
    return m_database.read([&](SqliteConnection& sql) -> base::Result<std::optional<std::string>> {
        // Kept prepared on each reader: this runs on every request that carries a session.
        auto& lookup = sql.cached("SELECT user_id FROM account_session WHERE token_digest = ?1 AND expires_at > ?2");
        lookup.bind(1, std::string_view(digest));
        lookup.bind(2, seconds(now));
        auto row = lookup.step();
        if (!row)
            return row.error();
        // An unknown digest and an expired session look the same to the caller: an empty optional,
        // not an error.
        if (!*row)
            return std::optional<std::string>();
        return std::optional<std::string>(lookup.text(0));
    });
}

// Times are bound as they come, in milliseconds, without seconds(); resetLinkOwner and
// spendResetLink compare in the same unit. Links of the account that are still valid are kept, so
// several can be open at once.
base::Result<void> SqliteAccounts::storeResetLink(const std::string& userId, const std::string& digest,
    std::int64_t now, std::int64_t expiresAt)
{
    return m_database.run([&](SqliteConnection& sql) -> base::Result<void> {
        SqliteTransaction transaction(sql);
        // Links that can no longer be used are dropped as the account asks for a new one.
        auto& stale = sql.cached(
            "DELETE FROM password_reset WHERE user_id = ?1 AND (spent_at IS NOT NULL OR expires_at <= ?2)");
        stale.bind(1, std::string_view(userId));
        // With now at 5000, a link expiring at 5000 is deleted and one expiring at 5001 stays,
        // matching the "expires_at > now" of the lookups.
        stale.bind(2, now);
        if (auto done = stale.run(); !done)
            return done;
        auto& insert = sql.cached("INSERT INTO password_reset(token_digest, user_id, created_at, expires_at)"
                                  " VALUES (?1, ?2, ?3, ?4)");
        insert.bind(1, std::string_view(digest));
        insert.bind(2, std::string_view(userId));
        insert.bind(3, now);
        insert.bind(4, expiresAt);
        if (auto done = insert.run(); !done)
            return done;
        return transaction.commit();
    });
}

// Only looks: the link stays unspent, so it can be asked about repeatedly. The answer may be
// outdated by the time a new password arrives, which is why spendResetLink repeats both
// conditions.
base::Result<std::optional<std::string>> SqliteAccounts::resetLinkOwner(const std::string& digest, std::int64_t now)
{
    return m_database.read([&](SqliteConnection& sql) -> base::Result<std::optional<std::string>> {
        auto& select = sql.cached("SELECT user_id FROM password_reset"
                                  " WHERE token_digest = ?1 AND spent_at IS NULL AND expires_at > ?2");
        select.bind(1, std::string_view(digest));
        select.bind(2, now);
        auto row = select.step();
        if (!row)
            return row.error();
        if (!*row)
            return std::optional<std::string>();
        return std::optional<std::string>(select.text(0));
    });
}

// Returns false for a link that is unknown, spent or expired, and an error only when the database
// fails. The link is matched by digest alone, so userId must be the owner that resetLinkOwner gave
// for this digest.
base::Result<bool> SqliteAccounts::spendResetLink(const std::string& digest, const std::string& userId,
    const std::string& passwordHash, std::int64_t now)
{
    // Spending the link is the guard: of two submissions at once, only one changes a row.
    return m_database.run([&](SqliteConnection& sql) -> base::Result<bool> {
        SqliteTransaction transaction(sql);
        auto& spend = sql.cached("UPDATE password_reset SET spent_at = ?2"
                                 " WHERE token_digest = ?1 AND spent_at IS NULL AND expires_at > ?2");
        spend.bind(1, std::string_view(digest));
        spend.bind(2, now);
        if (auto done = spend.run(); !done)
            return done.error();
        // The digest is the primary key, so the UPDATE changes one row or none. With none, nothing
        // has been written yet and there is nothing to commit.
        if (spend.changes() != 1)
            return false;
        if (auto done = SqliteAccountTable::setPasswordHash(sql, userId, passwordHash); !done)
            return done.error();
        // Whoever was logged in under the old password has to log in again.
        if (auto done = endSessionsOf(sql, userId); !done)
            return done.error();
        // The new password makes every other link of the account stale.
        auto& others = sql.cached("UPDATE password_reset SET spent_at = ?2 WHERE user_id = ?1 AND spent_at IS NULL");
        others.bind(1, std::string_view(userId));
        others.bind(2, now);
        if (auto done = others.run(); !done)
            return done.error();
        if (auto committed = transaction.commit(); !committed)
            return committed.error();
        // Reached only after the commit, so true means that the spent link, the new hash and the
        // ended sessions are all stored.
        return true;
    });
}

}
