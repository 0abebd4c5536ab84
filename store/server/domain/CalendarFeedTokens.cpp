/*
 * Keeps at most one feed token per person and finds it from either side. A token is made by an
 * insert that gives way to an existing row, followed by a read of the row that stands, so
 * tokenOf() may be called repeatedly and gives the same answer. replace() is a delete followed by
 * those same two steps.
 */
#include "store/server/domain/CalendarFeedTokens.h"

#include "store/server/database/RandomId.h"
#include "store/server/database/WallClock.h"

namespace store::server::domain {

namespace {

// Used both to make and to check tokens. 32 bytes are 256 bits, which at 6 bits a character take
// 43 characters; with another size here, hasTokenShape() would turn away the tokens already given
// out.
constexpr std::size_t tokenBytes = 32;

base::Result<void> insertToken(SqlSession& sql, const std::string& userId)
{
    // A random id is drawn on each call and dropped when the person already has a row.
    return succeeded(sql.run("INSERT INTO calendar_feed(token, user_id, created_at) VALUES (?, ?, ?)"
                             " ON CONFLICT (user_id) DO NOTHING",
        {randomId(tokenBytes), userId, nowMilliseconds()}));
}

}

base::Result<std::optional<std::string>> CalendarFeedTokens::keptTokenOf(SqlSession& sql, const std::string& userId)
{
    return firstRow(sql, "SELECT token FROM calendar_feed WHERE user_id = ?", {userId},
        [](const SqlRow& row) { return row.text(0); });
}

std::string CalendarFeedTokens::table(const SqlTypes& types)
{
    // The insert's ON CONFLICT (user_id) relies on this UNIQUE, which is also what holds a person
    // to one token.
    return std::string("CREATE TABLE calendar_feed (token ") + types.key + " PRIMARY KEY, user_id " + types.key
        + " NOT NULL UNIQUE, created_at " + types.integer + " NOT NULL)" + types.keyed + ";";
}

base::Result<std::string> CalendarFeedTokens::tokenOf(SqlSession& sql, const std::string& userId)
{
    // Two first asks at once: the second insert does nothing, and both read the one kept.
    if (auto inserted = insertToken(sql, userId); !inserted)
        return inserted.error();
    auto token = keptTokenOf(sql, userId);
    if (!token)
        return token.error();
    if (!*token)
        return base::Error{base::ErrorCode::internal, "database_error", "the calendar feed's token was not kept"};
    return **token;
}

base::Result<std::string> CalendarFeedTokens::replace(SqlSession& sql, const std::string& userId)
{
    // The delete has to come first: with the old row still there, the insert would do nothing and
    // tokenOf() would return the old token. Without an old row it removes nothing and a first
    // token is made.
    if (auto removed = succeeded(sql.run("DELETE FROM calendar_feed WHERE user_id = ?", {userId})); !removed)
        return removed.error();
    return tokenOf(sql, userId);
}

base::Result<std::optional<std::string>> CalendarFeedTokens::ownerOf(SqlSession& sql, const std::string& token)
{
    return firstRow(sql, "SELECT user_id FROM calendar_feed WHERE token = ?", {token},
        [](const SqlRow& row) { return row.text(0); });
}

bool CalendarFeedTokens::hasTokenShape(const std::string& text)
{
    return looksLikeRandomId(text, tokenBytes);
}

}
