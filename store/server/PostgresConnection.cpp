/*
 * Wraps one libpq session: statements go out, and their results come back as PgRows or as an
 * error. query() binds parameters and reuses prepared statements, while execute() sends plain SQL
 * without parameters; both hand the raw result to answer(), which owns it and sorts success from
 * failure. PostgresTransaction brackets statements with BEGIN and COMMIT and rolls back if it is
 * dropped unfinished. makeReady() brings a used connection back to a live, idle state, and must be
 * followed by no assumption about earlier session settings beyond configure().
 */
#include "store/server/PostgresConnection.h"

#include <charconv>
#include <cstdlib>

#include <libpq-fe.h>

namespace store::server {

namespace {

constexpr const char* uniqueViolation = "23505";

base::Error databaseError(std::string message)
{
    // libpq ends its messages with a newline, which is stripped here.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return {base::ErrorCode::internal, "database_error", message};
}

std::string numberText(double number)
{
    // to_chars writes the shortest text that reads back as the same double, which fits in 32
    // characters. std::to_string has six decimals, so it would turn 1e-9 into 0.000000.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(number);
}

// The parameters as libpq takes them: texts (or bytes), their lengths and formats.
struct Parameters {
    explicit Parameters(const std::vector<PgValue>& values)
    {
        texts.reserve(values.size());
        for (const auto& value : values) {
            std::visit([&](const auto& bound) { add(bound); }, value);
        }
        // The pointers are collected once all texts are in place, because a short string keeps its
        // characters inside the object and moving it would leave the pointer dangling. Bytes are
        // not copied, so `values` must outlive this object.
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (nulls[i])
                pointers.push_back(nullptr);
            else if (bytes[i].data())
                pointers.push_back(bytes[i].data());
            else
                pointers.push_back(texts[i].c_str());
        }
    }

    void add(std::nullptr_t) { push(std::string(), true, {}, 0); }
    void add(const std::string& text) { push(text, false, {}, 0); }
    void add(double number) { push(numberText(number), false, {}, 0); }
    void add(std::int64_t integer) { push(std::to_string(integer), false, {}, 0); }
    void add(const PgBytes& value)
    {
        // A non-null pointer even for no bytes, so the parameter is not taken for NULL.
        static const char empty = 0;
        push(std::string(), false, value.bytes.empty() ? std::string_view(&empty, 0) : value.bytes, 1);
    }

    void push(std::string text, bool null, std::string_view raw, int format)
    {
        // Format 1 is binary, where libpq needs the length; for text it ignores the length and
        // reads up to the NUL.
        lengths.push_back(format == 1 ? static_cast<int>(raw.size()) : 0);
        formats.push_back(format);
        nulls.push_back(null);
        bytes.push_back(raw);
        texts.push_back(std::move(text));
    }

    int count() const { return static_cast<int>(texts.size()); }

    std::vector<std::string> texts;
    std::vector<std::string_view> bytes;
    std::vector<bool> nulls;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
};

}

int PgRows::count() const
{
    return PQntuples(m_result.get());
}

bool PgRows::isNull(int row, int column) const
{
    return PQgetisnull(m_result.get(), row, column) == 1;
}

std::string PgRows::text(int row, int column) const
{
    // The explicit length keeps NUL bytes in a binary result. An SQL NULL comes back as an empty
    // string, so isNull() is needed to tell them apart.
    return std::string(PQgetvalue(m_result.get(), row, column),
        static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

std::int64_t PgRows::integer(int row, int column) const
{
    // Parses the text form, so the query must have asked for text results. An SQL NULL reads as 0.
    return std::strtoll(PQgetvalue(m_result.get(), row, column), nullptr, 10);
}

double PgRows::number(int row, int column) const
{
    return std::strtod(PQgetvalue(m_result.get(), row, column), nullptr);
}

std::int64_t PgRows::changed() const
{
    // PQcmdTuples gives an empty string for commands that report no row count, which becomes 0.
    return std::strtoll(PQcmdTuples(m_result.get()), nullptr, 10);
}

base::Result<std::unique_ptr<PostgresConnection>> PostgresConnection::open(const std::string& url)
{
    PgConnectionHandle handle(PQconnectdb(url.c_str()));
    if (!handle)
        return databaseError("cannot connect to PostgreSQL: out of memory");
    // PQconnectdb returns an object even when connecting fails, so the status decides; the handle
    // frees it on either path.
    if (PQstatus(handle.get()) != CONNECTION_OK)
        return databaseError("cannot connect to PostgreSQL: " + std::string(PQerrorMessage(handle.get())));
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(std::move(handle)));
    if (auto configured = connection->configure(); !configured)
        return configured.error();
    return connection;
}

base::Result<void> PostgresConnection::configure()
{
    // Notices (a table that already exists) are no news for the service's log.
    if (auto quiet = execute("SET client_min_messages = warning"); !quiet)
        return quiet;
    // A write is acknowledged once COMMIT returns: that must mean flushed, whatever the
    // server's default (a stronger setting, waiting for standbys, is kept).
    auto commitMode = query("SELECT current_setting('synchronous_commit')");
    if (!commitMode)
        return commitMode.error();
    if (commitMode->text(0, 0) == "off")
        return execute("SET synchronous_commit = on");
    return {};
}

base::Result<PgRows> PostgresConnection::answer(pg_result* raw)
{
    PgResultHandle result(raw);
    // libpq returns no result when it runs out of memory or cannot send the command; the reason is
    // then on the connection.
    if (!result)
        return databaseError(PQerrorMessage(m_handle.get()));
    auto status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return PgRows(std::move(result));
    // The state is null for errors raised by libpq itself. A unique violation becomes `conflict`,
    // so that a caller can tell a duplicate from a failing database.
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    auto error = databaseError(PQresultErrorMessage(result.get()));
    if (state && std::string_view(state) == uniqueViolation)
        error.code = base::ErrorCode::conflict;
    return error;
}

base::Result<std::optional<std::string>> PostgresConnection::prepared(const std::string& sql)
{
    auto found = m_prepared.find(sql);
    if (found != m_prepared.end())
        return std::optional<std::string>(found->second);
    // When the cache is full nothing is evicted: an empty optional tells query() to send the
    // statement unprepared.
    if (m_prepared.size() >= preparedCapacity)
        return std::optional<std::string>();
    // Names stay unique because the map only grows within a session; with two statements held, the
    // next is "z3". A statement that fails to prepare is not remembered.
    std::string name = "z" + std::to_string(m_prepared.size() + 1);
    auto done = answer(PQprepare(m_handle.get(), name.c_str(), sql.c_str(), 0, nullptr));
    if (!done)
        return done.error();
    m_prepared.emplace(sql, name);
    return std::optional<std::string>(name);
}

base::Result<PgRows> PostgresConnection::query(const std::string& sql, const std::vector<PgValue>& values,
    ResultFormat format)
{
    // libpq sends texts up to their first NUL: refused rather than cut short.
    for (const auto& value : values)
        if (const auto* text = std::get_if<std::string>(&value); text && text->find('\0') != std::string::npos)
            return base::Error{base::ErrorCode::invalidArgument, "invalid_value", "A text holds a NUL character."};
    auto name = prepared(sql);
    if (!name)
        return name.error();
    Parameters parameters(values);
    // The value is passed to libpq as it is, so ResultFormat must keep libpq's numbering: 0 for
    // text, 1 for binary.
    int resultFormat = static_cast<int>(format);
    if (*name) {
        return answer(PQexecPrepared(m_handle.get(), (*name)->c_str(), parameters.count(), parameters.pointers.data(),
            parameters.lengths.data(), parameters.formats.data(), resultFormat));
    }
    return answer(PQexecParams(m_handle.get(), sql.c_str(), parameters.count(), nullptr, parameters.pointers.data(),
        parameters.lengths.data(), parameters.formats.data(), resultFormat));
}

base::Result<void> PostgresConnection::execute(const std::string& sql)
{
    PGresult* raw = PQexec(m_handle.get(), sql.c_str());
    // Read before answer() takes ownership of the result; commit() compares this tag.
    m_lastCommand = raw ? PQcmdStatus(raw) : "";
    auto done = answer(raw);
    if (!done)
        return done.error();
    return {};
}

bool PostgresConnection::makeReady()
{
    // Reading what the server sent meanwhile notices a connection it closed (a restart,
    // a failover, an idle timeout) before a statement is lost on it: the first read takes
    // its farewell message, the second finds the end.
    bool lost = PQstatus(m_handle.get()) != CONNECTION_OK;
    for (int read = 0; read < 2 && !lost; ++read)
        lost = PQconsumeInput(m_handle.get()) == 0 || PQstatus(m_handle.get()) != CONNECTION_OK;
    if (lost) {
        // Reconnects with the original parameters. Session settings are lost with the old session,
        // hence configure() again below.
        PQreset(m_handle.get());
        // Prepared statements went with the old session.
        m_prepared.clear();
        if (PQstatus(m_handle.get()) != CONNECTION_OK)
            return false;
        if (!configure())
            return false;
    }
    // A transaction left open or failed by the previous user is discarded; if that does not work,
    // the connection is reported as not ready.
    if (PQtransactionStatus(m_handle.get()) != PQTRANS_IDLE)
        (void)execute("ROLLBACK");
    return PQtransactionStatus(m_handle.get()) == PQTRANS_IDLE;
}

PostgresTransaction::PostgresTransaction(PostgresConnection& connection)
    : m_connection(connection)
    , m_begun(connection.execute("BEGIN"))
{
}

PostgresTransaction::~PostgresTransaction()
{
    // If BEGIN failed there is nothing to roll back.
    if (!m_finished && m_begun)
        (void)m_connection.execute("ROLLBACK");
}

void PostgresTransaction::rollback()
{
    if (m_finished || !m_begun)
        return;
    m_finished = true;
    (void)m_connection.execute("ROLLBACK");
}

base::Result<void> PostgresTransaction::commit()
{
    if (!m_begun)
        return m_begun;
    // Set before COMMIT is sent, so that the destructor sends no ROLLBACK after a failed commit.
    // If the connection drops during COMMIT, the error does not tell whether the server committed.
    m_finished = true;
    if (auto committed = m_connection.execute("COMMIT"); !committed)
        return committed;
    // A transaction with a failed statement ends in a rollback, whatever COMMIT says.
    if (m_connection.lastCommand() != "COMMIT")
        return base::Error{base::ErrorCode::internal, "database_error", "the transaction was rolled back"};
    return {};
}

}
