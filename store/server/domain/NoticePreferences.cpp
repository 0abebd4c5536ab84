/*
 * Reads, replaces and deletes a person's one row of mail choices, in the session the caller
 * passes.
 */
#include "store/server/domain/NoticePreferences.h"

namespace store::server::domain {

base::Result<NoticeChoice> NoticePreferences::of(SqlSession& sql, const std::string& userId)
{
    auto stored = firstRow(sql, "SELECT changes, reminders FROM notice_preference WHERE user_id = ?", {userId},
        [](const SqlRow& row) { return NoticeChoice{row.integer(0) != 0, row.integer(1) != 0}; });
    if (!stored)
        return stored.error();
    // The outer result tells whether the query ran; the optional inside is empty for a person
    // without a row, who gets the values a new NoticeChoice starts with.
    return stored->value_or(NoticeChoice{});
}

base::Result<void> NoticePreferences::save(SqlSession& sql, const std::string& userId, const NoticeChoice& choice)
{
    // The first save inserts and a later one overwrites both columns, so `choice` must be complete
    // and not just the switch that changed. The conflict clause relies on user_id being the
    // table's primary key.
    return succeeded(sql.run("INSERT INTO notice_preference(user_id, changes, reminders) VALUES (?, ?, ?)"
                             " ON CONFLICT (user_id) DO UPDATE SET changes = excluded.changes, reminders = excluded.reminders",
        {userId, std::int64_t(choice.changes), std::int64_t(choice.reminders)}));
}

base::Result<void> NoticePreferences::remove(SqlSession& sql, const std::string& userId)
{
    return succeeded(sql.run("DELETE FROM notice_preference WHERE user_id = ?", {userId}));
}

std::string NoticePreferences::table(const SqlTypes& types)
{
    return "CREATE TABLE notice_preference (user_id " + std::string(types.key) + " PRIMARY KEY, changes "
        + types.flag + " NOT NULL, reminders " + types.flag + " NOT NULL)" + types.keyed + ";";
}

}
