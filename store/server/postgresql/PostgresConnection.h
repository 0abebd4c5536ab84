#pragma once

// PostgresConnection: one libpq connection of the PostgreSQL storage. Values are always
// bound as parameters ($1, $2 ...), never pasted into SQL text; statements whose text
// comes from the service are prepared once per connection and kept.
//
//   auto rows = connection.query("SELECT user_id FROM account_session WHERE token_digest = $1", {digest});
//   if (!rows) return rows.error();
//   if (rows->count() == 1) return rows->text(0, 0);
//
// Parameters: text, a double, a 64-bit integer, NULL, or bytes (PgBytes, sent in binary,
// for bytea). Results come as text unless asked for in binary (ResultFormat::binary:
// text columns as they are, bytea as its bytes). Errors are base::Errors: "database_error"
// (internal) for what the server refused, "database_unavailable" (unavailable) for a lost
// connection, "database_timeout" (unavailable) for a statement past its time limit or a
// server that stopped answering (PostgresTimeLimits.h; the connection is then dropped and
// made again on next use); a unique violation is code conflict, so callers can tell a
// taken name. The server's own words for an unavailable database go to the log.

#include "store/server/database/SqlSession.h"
#include "store/server/database/StatementCache.h"
#include "store/server/database/StatementLimits.h"
#include "store/server/postgresql/PostgresHandles.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Result.h"

namespace store::server {

struct PgBytes {
    std::string_view bytes;
};

using PgValue = std::variant<std::nullptr_t, std::string, double, std::int64_t, PgBytes>;

enum class ResultFormat { text = 0, binary = 1 };

// A seam's value (SqlValue.h) as libpq binds it.
PgValue pgValue(const SqlValue& value);

// `sql` with each "?" outside quotes numbered as PostgreSQL's parameters ($1, $2 ...);
// text already numbered is returned as it is.
std::string numberedParameters(std::string_view sql);

// The rows of one statement's answer.
class PgRows {
public:
    explicit PgRows(PgResultHandle result) : m_result(std::move(result)) {}

    int count() const;
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    double number(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE changed.
    std::int64_t changed() const;
    // The command's tag ("COMMIT").
    std::string command() const;

private:
    PgResultHandle m_result;
};

class PostgresConnection : public SqlSession {
public:
    // Connects to `url` (a libpq connection URI or keyword string), with the time limits
    // of `limits` (PostgresTimeLimits.h).
    static base::Result<std::unique_ptr<PostgresConnection>> open(const std::string& url,
        StatementLimits limits = StatementLimits::service);

    // A statement is prepared once and keeps the plan PostgreSQL settles on after a few
    // runs (Plan::kept), or is sent unnamed and planned with its values each time
    // (Plan::forValues).
    enum class Plan { kept, forValues };
    base::Result<PgRows> query(const std::string& sql, const std::vector<PgValue>& values = {},
        ResultFormat format = ResultFormat::text, Plan plan = Plan::kept);
    // Runs SQL text that carries no values from outside (schema, BEGIN, COMMIT); may hold
    // several statements.
    base::Result<void> execute(const std::string& sql) override;

    // The seam (SqlSession.h): "?" marks become $1, $2 ... as the statement is prepared.
    base::Result<std::int64_t> run(std::string_view sql, const SqlValues& values = {},
        const RowReader& reader = nullptr) override;
    // Unnamed, so the planner sees the values: a generic plan of the search form's query
    // guesses its substring rare and reads and sorts every match even when it has ten
    // thousand, where walking the date index stops at the page's end.
    base::Result<std::int64_t> runPlannedForValues(std::string_view sql, const SqlValues& values,
        const RowReader& reader) override;
    base::Result<void> deferToCommit(std::function<base::Result<void>(SqlSession&)> work) override { return work(*this); }

    // The tag of the last execute()'s command ("COMMIT", or "ROLLBACK" for a COMMIT of a
    // transaction that had failed).
    const std::string& lastCommand() const { return m_lastCommand; }

    // Whether the connection is usable and outside any transaction; repairs what it can
    // (rolls back a transaction left open, reconnects a lost connection).
    bool makeReady();
    // Rolls back a transaction its user left open (and says so in the log: that is a
    // fault of the user), so that the connection waits for its next use outside any and
    // holds back no vacuum. A connection that stopped answering is left to makeReady().
    void endTransaction();

private:
    base::Result<std::int64_t> runPlanned(std::string_view sql, const SqlValues& values, const RowReader& reader,
        Plan plan);
    PostgresConnection(PgConnectionHandle handle, StatementLimits limits) : m_handle(std::move(handle)), m_limits(limits) {}
    // The session settings every connection of the service has.
    base::Result<void> configure();
    // The answer to what was just sent (`sent`: whether libpq took it), waiting at most
    // m_answerLimit for each word from the server.
    base::Result<PgRows> awaitAnswer(int sent);
    // Whether the socket became ready for `events` within the answer limit.
    bool waitForServer(short events);
    base::Result<PgRows> answer(pg_result* result);
    // The name of the prepared statement for `sql`, preparing it first; nullopt when
    // the cache is full (the statement then runs unprepared).
    base::Result<std::optional<std::string>> prepared(const std::string& sql);

    static constexpr std::size_t preparedCapacity = 512;

    PgConnectionHandle m_handle;
    StatementLimits m_limits;
    std::optional<std::chrono::milliseconds> m_answerLimit;
    // The server stopped answering: nothing more is sent until makeReady() reconnects.
    bool m_abandoned = false;
    StatementCache<std::string> m_prepared{preparedCapacity}; // the names of the prepared statements
    std::string m_lastCommand;
};

}
