#pragma once

// SqliteStatement: one prepared SQLite statement, finalized when the object dies.
// Values are always bound as parameters (indexes from 1), never pasted into SQL text.
//
//   SqliteStatement statement(connection, "SELECT name FROM account WHERE id = ?1");
//   statement.bind(1, id);
//   while (true) {
//       auto row = statement.step();          // Result<bool>: true while there is a row
//       if (!row) return row.error();
//       if (!*row) break;
//       names.push_back(statement.text(0));
//   }
//
// A failing prepare or bind is remembered and reported by the next step(), so callers
// check one Result per statement. reset() makes the statement ready to run again.

#include "store/server/database/SqlSession.h"
#include "store/server/database/SqlValue.h"
#include "store/server/sqlite/SqliteHandles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store::server {

class SqliteStatement : public SqlRow {
public:
    SqliteStatement(sqlite3* connection, std::string_view sql);
    SqliteStatement(SqliteStatement&& other) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;

    void bind(int index, std::string_view text);
    void bind(int index, const char* text) { bind(index, std::string_view(text)); }
    void bind(int index, const std::string& text) { bind(index, std::string_view(text)); }
    void bind(int index, double number);
    void bind(int index, std::int64_t integer);
    void bind(int index, int integer) { bind(index, static_cast<std::int64_t>(integer)); }
    void bindNull(int index);
    // Binds `values` to parameters 1, 2 ... in order.
    void bindAll(const SqlValues& values);

    // Runs to the next row: true when a row is available, false when done.
    base::Result<bool> step();
    // Runs a statement that yields no rows (or ignores them).
    base::Result<void> run();
    void reset();

    bool isNull(int column) const override;
    std::string text(int column) const override;
    double number(int column) const override;
    std::int64_t integer(int column) const override;

    // The number of rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;

private:
    sqlite3* m_connection = nullptr;
    SqliteStatementHandle m_statement;
    std::optional<base::Error> m_error;

    void noteBind(int code);
};

// The error for SQLite result code `code` on `connection`, with its message; a unique or
// primary key violation is a conflict.
base::Error sqlError(sqlite3* connection, int code);

}
