/*
 * Wraps the preparing, binding, stepping and reading of one SQLite statement. An error from
 * prepare or bind is kept in m_error, and step(), and run() through it, return it without running
 * the statement. The column readers look at the current row, so they belong after a step() that
 * returned true.
 */
#include "store/server/SqlStatement.h"

#include <sqlite3.h>

namespace store::server {

base::Error sqlError(sqlite3* connection, int code)
{
    // sqlite3_errstr describes the code in general, while sqlite3_errmsg describes the
    // connection's latest failure, so the error must be built before another call on that
    // connection.
    std::string message = sqlite3_errstr(code);
    if (connection)
        message += std::string(": ") + sqlite3_errmsg(connection);
    return base::Error{base::ErrorCode::internal, "database_error", message};
}

SqlStatement::SqlStatement(sqlite3* connection, std::string_view sql)
    : m_connection(connection)
{
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &prepared, nullptr);
    m_statement.reset(prepared);
    if (code != SQLITE_OK)
        m_error = sqlError(connection, code);
}

void SqlStatement::noteBind(int code)
{
    // Only the first failure is kept, so a later one cannot hide the cause.
    if (code != SQLITE_OK && !m_error)
        m_error = sqlError(m_connection, code);
}

void SqlStatement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text now, so the caller's string may go away before
    // step().
    if (m_statement)
        noteBind(sqlite3_bind_text(m_statement.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void SqlStatement::bind(int index, double number)
{
    if (m_statement)
        noteBind(sqlite3_bind_double(m_statement.get(), index, number));
}

void SqlStatement::bind(int index, std::int64_t integer)
{
    if (m_statement)
        noteBind(sqlite3_bind_int64(m_statement.get(), index, integer));
}

void SqlStatement::bind(int index, const std::optional<std::string>& textOrNull)
{
    if (textOrNull)
        bind(index, std::string_view(*textOrNull));
    else
        bindNull(index);
}

void SqlStatement::bindNull(int index)
{
    if (m_statement)
        noteBind(sqlite3_bind_null(m_statement.get(), index));
}

base::Result<bool> SqlStatement::step()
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

base::Result<void> SqlStatement::run()
{
    while (true) {
        auto row = step();
        if (!row)
            return row.error();
        if (!*row)
            return {};
    }
}

void SqlStatement::reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement.get());
    // Bindings survive sqlite3_reset, so without this a value from the previous use could slip
    // into the next run.
    sqlite3_clear_bindings(m_statement.get());
}

bool SqlStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL;
}

std::string SqlStatement::text(int column) const
{
    auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), column));
    // SQL NULL and empty text both come back as an empty string; isNull() tells them apart. The
    // byte count is asked for after the text, so it fits the UTF-8 form.
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column))) : std::string();
}

double SqlStatement::number(int column) const
{
    return sqlite3_column_double(m_statement.get(), column);
}

std::int64_t SqlStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement.get(), column);
}

int SqlStatement::changes() const
{
    // SQLite counts per connection, so read this before another write runs there.
    return sqlite3_changes(m_connection);
}

}
