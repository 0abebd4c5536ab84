#pragma once

// SqlSession: one connection to the store's database, lent to one unit of work
// (Database.h): statements with bound values, and their rows back. Each engine implements
// it on its own connections (SqliteConnection, PostgresConnection), so that the record
// table, the accounts and the files are written once, over this seam.
//
//   auto changed = session.run("UPDATE account SET email = ? WHERE object_id = ?", {email, id});
//   auto owner = firstRow(session, "SELECT user_id FROM account_session WHERE token_digest = ?", {digest},
//       [](const SqlRow& row) { return row.text(0); });               // Result<std::optional<std::string>>
//
// SQL text comes from the service only; every value outside it is bound: "?" stands for
// the next value of `values`, in order (each engine turns the marks into its own). A text
// that holds a NUL is refused ("invalid_value") by an engine that cannot keep one.
// Errors are base::Errors: a unique or primary key violation has code conflict, so that
// callers can tell a taken name; "database_error" (internal) is anything else the
// database refused; the engines add their own ("database_timeout", ...).

#include "store/server/database/SqlValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/Result.h"

namespace store::server {

// One row of an answer, valid while the reader that got it runs. Columns count from 0.
class SqlRow {
public:
    virtual bool isNull(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual double number(int column) const = 0;

    virtual ~SqlRow() = default;
};

using RowReader = std::function<void(const SqlRow&)>;

class SqlSession {
public:
    // Runs one statement, calls `reader` (when given) for each row it yields, and returns
    // how many rows it changed (an INSERT, UPDATE or DELETE).
    virtual base::Result<std::int64_t> run(std::string_view sql, const SqlValues& values = {},
        const RowReader& reader = nullptr) = 0;
    // As run(), for a statement whose best plan depends on its values (a substring search
    // that may match ten rows or ten thousand): planned with these values, where run()
    // would keep one plan made for any. An engine whose plans never depend on the values
    // runs it as run() does.
    virtual base::Result<std::int64_t> runPlannedForValues(std::string_view sql, const SqlValues& values,
        const RowReader& reader)
    {
        return run(sql, values, reader);
    }
    // Runs SQL text that holds no values from outside (schema steps, settings); it may
    // hold several statements.
    virtual base::Result<void> execute(const std::string& sql) = 0;
    // Runs `work` once the rest of the unit is done, just before its transaction commits
    // (an error fails the commit), or at once outside a transaction. SQLite writes its
    // full-text tables so (SqliteConnection::beforeCommit); an engine without that cost
    // runs the work at once.
    virtual base::Result<void> deferToCommit(std::function<base::Result<void>(SqlSession&)> work) = 0;

    virtual ~SqlSession() = default;
};

// What `read` makes of the first row of the statement's answer; nullopt without a row.
template<typename Read>
auto firstRow(SqlSession& session, std::string_view sql, const SqlValues& values, Read&& read)
    -> base::Result<std::optional<std::decay_t<std::invoke_result_t<Read, const SqlRow&>>>>
{
    using Value = std::decay_t<std::invoke_result_t<Read, const SqlRow&>>;
    std::optional<Value> first;
    auto ran = session.run(sql, values, [&](const SqlRow& row) {
        if (!first)
            first.emplace(read(row));
    });
    if (!ran)
        return ran.error();
    return first;
}

// Whether the statement yields a row.
inline base::Result<bool> hasRow(SqlSession& session, std::string_view sql, const SqlValues& values)
{
    bool found = false;
    auto ran = session.run(sql, values, [&](const SqlRow&) { found = true; });
    if (!ran)
        return ran.error();
    return found;
}

// A statement's outcome without its count of changed rows.
inline base::Result<void> succeeded(const base::Result<std::int64_t>& ran)
{
    if (!ran)
        return ran.error();
    return {};
}

// `text`, or NULL when absent.
inline SqlValue textOrNull(const std::optional<std::string>& text)
{
    return text ? SqlValue(*text) : SqlValue(nullptr);
}

}
