/*
 * Keeps log-in sessions in the account_session table, keyed by the digest of a token whose text is
 * handed out once. start() and endAllOf() work on the caller's connection and so join its
 * transaction, while end() and userIdForToken() go through the database themselves. Both sides
 * hash the token the same way, so a lookup compares digests and the stored rows cannot be used as
 * tokens.
 */
#include "store/server/Sessions.h"

#include "base/Log.h"
#include "store/server/SecretToken.h"

namespace store::server {

namespace {

// Wall-clock time, because expires_at is stored and compared later by other runs and other
// instances, where a steady clock would mean nothing.
std::int64_t secondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}

Sessions::Sessions(Database& database, Settings settings)
    : m_database(database)
    , m_settings(settings)
{
}

void Sessions::addMigrations(MigrationList& migrations)
{
    // The primary key serves the lookup by digest, and WITHOUT ROWID keeps the whole row in that
    // key's tree. The index on user_id serves the deletes by account in start() and endAllOf().
    migrations.add({"sessions-1",
        "CREATE TABLE account_session ("
        " token_digest TEXT PRIMARY KEY,"
        " user_id TEXT NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,"
        " created_at INTEGER NOT NULL,"
        " expires_at INTEGER NOT NULL"
        ") WITHOUT ROWID;"
        "CREATE INDEX account_session_user ON account_session(user_id);"});
}

base::Result<std::string> Sessions::start(SqlConnection& sql, const std::string& userId) const
{
    SecretToken token = SecretToken::generate();
    auto now = secondsNow();
    // Expired sessions are dropped as their account logs in again, so the table stays small.
    auto& expired = sql.cached("DELETE FROM account_session WHERE user_id = ?1 AND expires_at <= ?2");
    expired.bind(1, std::string_view(userId));
    expired.bind(2, now);
    if (auto done = expired.run(); !done)
        return done.error();
    auto& insert = sql.cached("INSERT INTO account_session(token_digest, user_id, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, std::string_view(token.digest));
    insert.bind(2, std::string_view(userId));
    insert.bind(3, now);
    // With the default lifetime of 365 days this is now + 31536000. The lookup wants expires_at >
    // now and the clean-up takes expires_at <= now, so a session counts as expired from that very
    // second on.
    insert.bind(4, now + static_cast<std::int64_t>(m_settings.lifetime.count()));
    if (auto done = insert.run(); !done)
        return done.error();
    return token.text;
}

base::Result<void> Sessions::end(std::string_view token)
{
    // The table holds no token text, so the row can only be found by hashing the token again.
    std::string digest = SecretToken::digestOf(token);
    return m_database.run([&](SqlConnection& sql) -> base::Result<void> {
        auto& remove = sql.cached("DELETE FROM account_session WHERE token_digest = ?1");
        remove.bind(1, std::string_view(digest));
        return remove.run();
    });
}

base::Result<void> Sessions::endAllOf(SqlConnection& sql, const std::string& userId)
{
    auto& remove = sql.cached("DELETE FROM account_session WHERE user_id = ?1");
    remove.bind(1, std::string_view(userId));
    return remove.run();
}

std::optional<std::string> Sessions::userIdForToken(std::string_view token)
{
    // Text that cannot be a token is turned away before any hashing or database work.
    if (!SecretToken::hasTokenShape(token))
        return std::nullopt;
    std::string digest = SecretToken::digestOf(token);
    return m_database.read([&](SqlConnection& sql) -> std::optional<std::string> {
        // Kept prepared on each reader: this runs on every request that carries a session.
        auto& lookup = sql.cached("SELECT user_id FROM account_session WHERE token_digest = ?1 AND expires_at > ?2");
        lookup.bind(1, std::string_view(digest));
        lookup.bind(2, secondsNow());
        auto row = lookup.step();
        // A failed lookup is logged and then treated like an unknown token, so the caller sees no
        // session and not an error.
        if (!row) {
            base::log("sessions: lookup failed: " + row.error().message);
            return std::nullopt;
        }
        if (!*row)
            return std::nullopt;
        return lookup.text(0);
    });
}

}
