/*
 * Copies the tables listed in movedTables() from one database to another. The SELECT, the reading
 * of its rows and the INSERT are all built from that list, so they agree on the columns and their
 * order. Each table is read whole into memory before the target's write begins, so a failed read
 * leaves the target untouched.
 */
#include "store/server/domain/CalendarFeedMove.h"

#include <vector>

namespace store::server::domain {

namespace {

// A table's columns as the migration moves them; every value text or integer.
struct MovedTable {
    const char* name;
    std::vector<const char*> texts;
    std::vector<const char*> integers;
};

// calendar_feed has to stay first, because the count that moveCalendarFeeds() returns is that of
// the first table. A column not listed here is not copied.
const std::vector<MovedTable>& movedTables()
{
    static const std::vector<MovedTable> tables = {
        {"calendar_feed", {"token", "user_id"}, {"created_at"}},
        {"cancelled_event", {"event_id", "creator_id", "title", "description", "place", "acl"},
            {"start_at", "cancelled_at"}},
    };
    return tables;
}

// Texts come before integers, the order in which rowsOf() reads and the insert binds:
// calendar_feed gives "token, user_id, created_at".
std::string columnList(const MovedTable& table)
{
    std::string list;
    for (const auto* columns : {&table.texts, &table.integers})
        for (const char* column : *columns)
            list += (list.empty() ? "" : ", ") + std::string(column);
    return list;
}

base::Result<std::vector<SqlValues>> rowsOf(Database& from, const MovedTable& table)
{
    return from.read([&](SqlSession& sql) -> base::Result<std::vector<SqlValues>> {
        std::vector<SqlValues> rows;
        auto ran = sql.run("SELECT " + columnList(table) + " FROM " + table.name, {}, [&](const SqlRow& row) {
            SqlValues values;
            // Runs on through both loops, as the integers follow the texts in the SELECT: for
            // calendar_feed 0 and 1 are texts and 2 is the integer.
            int column = 0;
            for (std::size_t i = 0; i < table.texts.size(); ++i)
                values.emplace_back(row.text(column++));
            for (std::size_t i = 0; i < table.integers.size(); ++i)
                values.emplace_back(row.integer(column++));
            rows.push_back(std::move(values));
        });
        if (!ran)
            return ran.error();
        return rows;
    });
}

}

base::Result<std::size_t> moveCalendarFeeds(Database& from, Database& to)
{
    // Kept in step with movedTables(): rows[0] holds the first table's rows, rows[1] the second's.
    std::vector<std::vector<SqlValues>> rows;
    for (const auto& table : movedTables()) {
        auto read = rowsOf(from, table);
        if (!read)
            return read.error();
        rows.push_back(std::move(*read));
    }
    auto written = to.write([&](SqlSession& sql) -> base::Result<void> {
        for (std::size_t index = 0; index < movedTables().size(); ++index) {
            const auto& table = movedTables()[index];
            std::string marks;
            for (std::size_t i = 0; i < table.texts.size() + table.integers.size(); ++i)
                marks += i == 0 ? "?" : ", ?";
            // There is no ON CONFLICT here, so a key the target already holds fails the insert,
            // and the error ends the whole write rather than leaving some rows out unnoticed.
            const std::string insert =
                std::string("INSERT INTO ") + table.name + "(" + columnList(table) + ") VALUES (" + marks + ")";
            for (const auto& values : rows[index])
                if (auto ran = sql.run(insert, values); !ran)
                    return ran.error();
        }
        return {};
    });
    if (!written)
        return written.error();
    return rows.front().size();
}

}
