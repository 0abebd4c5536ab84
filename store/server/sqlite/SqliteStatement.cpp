/*
 * Carries one statement from prepare through bind and step to reading columns. A failed prepare
 * leaves no handle, so the bind methods do nothing and step() returns the kept error before it
 * touches SQLite. Column values belong to the current row: read them after step() gave true and
 * before the next step() or reset().
 */
#include "store/server/sqlite/SqliteStatement.h"

#include "store/server/database/DatabaseErrors.h"

#include <sqlite3.h>

namespace store::server {

// The connection's message and extended code describe its latest call, so ask for them before
// making another. The plain code is the same for every broken constraint; only the extended one
// tells a taken key from, say, a NOT NULL violation.
base::Error sqlError(sqlite3* connection, int code)
{
    std::string message = sqlite3_errstr(code);
    if (connection)
        message += std::string(": ") + sqlite3_errmsg(connection);
    int extended = connection ? sqlite3_extended_errcode(connection) : code;
    bool taken = extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY;
    return databaseError(std::move(message), taken ? KeyTaken::yes : KeyTaken::no);
}

SqliteStatement::SqliteStatement(sqlite3* connection, std::string_view sql)
    : m_connection(connection)
{
    sqlite3_stmt* prepared = nullptr;
    // The length is passed along, so the SQL text need not end in a null character.
    int code = sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &prepared, nullptr);
    m_statement.reset(prepared);
    if (code != SQLITE_OK)
        m_error = sqlError(connection, code);
}

void SqliteStatement::noteBind(int code)
{
    // Keeps the first error, as later ones may only follow from it.
    if (code != SQLITE_OK && !m_error)
        m_error = sqlError(m_connection, code);
}

void SqliteStatement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
    // before step().
    if (m_statement)
        noteBind(sqlite3_bind_text(m_statement.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::bind(int index, double number)
{
    if (m_statement)
        noteBind(sqlite3_bind_double(m_statement.get(), index, number));
}

void SqliteStatement::bind(int index, std::int64_t integer)
{
    if (m_statement)
        noteBind(sqlite3_bind_int64(m_statement.get(), index, integer));
}

void SqliteStatement::bindNull(int index)
{
    if (m_statement)
        noteBind(sqlite3_bind_null(m_statement.get(), index));
}

base::Result<bool> SqliteStatement::step()
{
    if (m_error)
        return *m_error;
    int code = sqlite3_step(m_statement.get());
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    return sqlError(m_connection, code);
}

base::Result<void> SqliteStatement::run()
{
    while (true) {
        auto row = step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
    }
}

void SqliteStatement::reset()
{
    if (!m_statement)
        return;
    // The result code would only repeat the failure of the last step(), which has already reported
    // it. Resetting keeps bound values, so they are cleared separately, and a parameter not bound
    // again is NULL rather than a value from the previous run.
    sqlite3_reset(m_statement.get());
    sqlite3_clear_bindings(m_statement.get());
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL;
}

std::string SqliteStatement::text(int column) const
{
    // The text is fetched before its length, because fetching may convert the value and change its
    // size in bytes. NULL comes back as an empty string; isNull() tells them apart.
    auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column))) : std::string();
}

double SqliteStatement::number(int column) const
{
    return sqlite3_column_double(m_statement.get(), column);
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement.get(), column);
}

int SqliteStatement::changes() const
{
    // Counted per connection, not per statement, so read it before another write runs on the same
    // connection.
    return sqlite3_changes(m_connection);
}

void SqliteStatement::bindAll(const SqlValues& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
        int index = static_cast<int>(i + 1);
        std::visit([&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                bindNull(index);
            else
                bind(index, value);
        }, values[i]);
    }
}

}
