/*
 * Sends statements through libpq's nonblocking calls and turns what comes back into rows or typed
 * errors. query() binds values and execute() sends bare text; both hand the send call's result to
 * awaitAnswer(), which flushes, polls with a limit and passes the last result to answer() to be
 * classified. open() connects and configures a session, and makeReady() does the same again for a
 * lost one. They share m_abandoned: a wait that runs out sets it, query() and execute() then
 * refuse to send, and configure() clears it on the new session.
 */
#include "store/server/postgresql/PostgresConnection.h"

#include "base/Log.h"
#include "store/server/database/DatabaseErrors.h"
#include "store/server/postgresql/PostgresTimeLimits.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include <libpq-fe.h>
#include <poll.h>

#include "base/Log.h"

namespace store::server {

namespace {

constexpr const char* uniqueViolation = "23505";
// A statement past statement_timeout (or cancelled), and a lock not had within lock_timeout.
constexpr const char* queryCanceled = "57014";
constexpr const char* lockNotAvailable = "55P03";
// The server shuts down, or is not ready for connections yet (class 57P: operator intervention).
constexpr std::string_view serverGoingAway = "57P";

constexpr std::string_view engine = "PostgreSQL";

// The shortest text that reads back as the same double, whatever the locale: 0.1 gives "0.1",
// where std::to_string gives "0.100000" and drops digits past the sixth decimal.
std::string numberText(double number)
{
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(number);
}

// The parameters as libpq takes them: texts (or bytes), their lengths and formats.
struct Parameters {
    // Pointers are taken in a second pass, once all texts are in place: a short string keeps its
    // characters inside the object, so a vector that grew would leave earlier pointers dangling.
    // For a text, a NULL and some bytes they become the text's c_str(), a null pointer and the
    // caller's own bytes, which are not copied and must outlive this object.
    explicit Parameters(const std::vector<PgValue>& values)
    {
        texts.reserve(values.size());
        for (const auto& value : values) {
            std::visit([&](const auto& bound) { add(bound); }, value);
        }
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
        // libpq ignores the length of a text parameter and reads up to its NUL; a binary one
        // (format 1) needs it.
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

// One row of PgRows, as the seam reads rows.
class PgRow : public SqlRow {
public:
    PgRow(const PgRows& rows, int row) : m_rows(rows), m_row(row) {}
    bool isNull(int column) const override { return m_rows.isNull(m_row, column); }
    std::string text(int column) const override { return m_rows.text(m_row, column); }
    std::int64_t integer(int column) const override { return m_rows.integer(m_row, column); }
    double number(int column) const override { return m_rows.number(m_row, column); }

private:
    // Only a reference, so a reader may use the row during its call and not keep it.
    const PgRows& m_rows;
    int m_row;
};

}

PgValue pgValue(const SqlValue& value)
{
    // Each alternative of SqlValue must convert to PgValue, or this does not compile.
    return std::visit([](const auto& bound) -> PgValue { return bound; }, value);
}

std::string numberedParameters(std::string_view sql)
{
    std::string numbered;
    numbered.reserve(sql.size() + 16);
    int index = 0;
    // The quote character that opened the current literal or identifier, 0 outside one: "a = ? AND
    // b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2". A doubled quote, as in 'it''s',
    // closes and reopens at once, so the rest stays quoted.
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            numbered += "$" + std::to_string(++index);
            continue;
        }
        numbered += c;
    }
    return numbered;
}

int PgRows::count() const
{
    return PQntuples(m_result.get());
}

bool PgRows::isNull(int row, int column) const
{
    // Needed to tell NULL from an empty text, since PQgetvalue gives an empty string for both.
    return PQgetisnull(m_result.get(), row, column) == 1;
}

std::string PgRows::text(int row, int column) const
{
    // Built with the length, so that bytes fetched in binary keep their NULs.
    return std::string(PQgetvalue(m_result.get(), row, column),
        static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

std::int64_t PgRows::integer(int row, int column) const
{
    // Parses the text form, so the result must have come as ResultFormat::text; a NULL reads as 0.
    return std::strtoll(PQgetvalue(m_result.get(), row, column), nullptr, 10);
}

double PgRows::number(int row, int column) const
{
    return std::strtod(PQgetvalue(m_result.get(), row, column), nullptr);
}

std::int64_t PgRows::changed() const
{
    // PQcmdTuples gives the row count for a SELECT too, and an empty string for a command without
    // a count, which reads as 0.
    return std::strtoll(PQcmdTuples(m_result.get()), nullptr, 10);
}

std::string PgRows::command() const
{
    return PQcmdStatus(m_result.get());
}

base::Result<std::unique_ptr<PostgresConnection>> PostgresConnection::open(const std::string& url, StatementLimits limits)
{
    // The URL comes after our connect_timeout and name, so that its own win. The name
    // tells the service's sessions in pg_stat_activity.
    std::string timeout = defaultConnectTimeout();
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), "zelvio-store", url.c_str(), nullptr};
    // The last argument lets libpq expand the dbname value, so a URI or a keyword string is
    // accepted there.
    PgConnectionHandle handle(PQconnectdbParams(keywords, values, 1));
    if (!handle)
        return databaseError("cannot connect to PostgreSQL: out of memory");
    // What the server says unasked ("terminating connection due to administrator command",
    // once for each connection of the pool as it shuts down, even one that has only just
    // connected) goes to the log, not to standard error as libpq would write it.
    PQsetNoticeProcessor(handle.get(), [](void*, const char* message) {
        std::string_view said = message;
        while (!said.empty() && (said.back() == '\n' || said.back() == ' '))
            said.remove_suffix(1);
        base::logRepeated("zelvio-store: PostgreSQL says", said);
    }, nullptr);
    // A failed attempt still yields an object, which holds the reason and is finished by the
    // handle. PostgresPool::acquire() looks for the unavailable code set here.
    if (PQstatus(handle.get()) != CONNECTION_OK)
        return base::Error{base::ErrorCode::unavailable, "database_unavailable",
            "cannot connect: " + databaseError(PQerrorMessage(handle.get())).message};
    // From here the connection object owns the handle, so a failed configure() closes it on
    // return.
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(std::move(handle), limits));
    if (auto configured = connection->configure(); !configured)
        return configured.error();
    return connection;
}

// Runs after each connect, from open() and from makeReady(), since a new session starts with the
// server's defaults. m_abandoned is lifted before the first statement, as execute() and query()
// would otherwise refuse, and the connect limit applies until the session's own is known.
base::Result<void> PostgresConnection::configure()
{
    // Every wait for the server is ours (waitForServer), with its limit.
    if (PQsetnonblocking(m_handle.get(), 1) != 0)
        return databaseError(PQerrorMessage(m_handle.get()));
    m_abandoned = false;
    m_answerLimit = PostgresTimeLimits::connect;
    // Notices (a table that already exists) are no news for the service's log.
    if (auto quiet = execute("SET client_min_messages = warning"); !quiet)
        return quiet;
    // Goes through the statement cache, which is why makeReady() clears that before calling
    // configure(): a name kept from the old session would not exist in this one.
    auto limits = query(sessionLimitsQuery);
    if (!limits)
        return limits.error();
    std::vector<SessionSetting> settings;
    for (int row = 0; row < limits->count(); ++row)
        settings.push_back({limits->text(row, 0), limits->text(row, 1), limits->text(row, 2)});
    std::string statements = limitStatements(settings, m_limits);
    // A write is acknowledged once COMMIT returns: that must mean flushed, whatever the
    // server's default (a stronger setting, waiting for standbys, is kept).
    auto commitMode = query("SELECT current_setting('synchronous_commit')");
    if (!commitMode)
        return commitMode.error();
    if (commitMode->text(0, 0) == "off")
        statements += "SET synchronous_commit = on;";
    // An empty text is not sent: it would come back as PGRES_EMPTY_QUERY, which answer() counts as
    // an error.
    if (!statements.empty())
        if (auto set = execute(statements); !set)
            return set;
    // Set last, so that the statements above still run under the connect limit.
    m_answerLimit = answerLimit(settings, m_limits);
    return {};
}

bool PostgresConnection::waitForServer(short events)
{
    // One deadline for the whole call, so that signals do not stretch it: with a limit of 5000 ms,
    // a poll interrupted after 1200 ms is repeated with 3800. Without a limit poll gets -1 and
    // waits for as long as it takes.
    auto deadline = m_answerLimit ? std::chrono::steady_clock::now() + *m_answerLimit
                                  : std::chrono::steady_clock::time_point::max();
    pollfd socket{PQsocket(m_handle.get()), events, 0};
    while (true) {
        int wait = -1;
        if (m_answerLimit) {
            // Rounded up, so that a last fraction of a millisecond is waited out and not spun
            // through, and held at 0 or more, since poll takes a negative timeout as endless.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        int ready = ::poll(&socket, 1, wait);
        // An error or hangup on the socket comes back as ready too, and the caller's next
        // PQconsumeInput finds it.
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return true; // the next libpq call reports what is wrong with the socket
    }
}

// The limit starts anew at each wait, so it cuts off a silence and not a long answer that keeps
// arriving. Results are read until PQgetResult gives null, because libpq refuses the next command
// before that.
base::Result<PgRows> PostgresConnection::awaitAnswer(int sent)
{
    pg_conn* connection = m_handle.get();
    // The statement may still be running, and its late answer could be taken for that of the next
    // one; marking the connection abandoned stops further statements on it.
    auto abandon = [&](const char* doing) {
        m_abandoned = true;
        return databaseTimeout(engine, std::string("no word from the server for ")
            + std::to_string(m_answerLimit ? m_answerLimit->count() : 0) + " ms while " + doing);
    };
    // The PQsend calls return 0 on failure; answer() then takes the reason from the connection.
    if (!sent)
        return answer(nullptr);
    // Nonblocking: a large value goes out as the server takes it.
    while (int flushed = PQflush(connection)) {
        if (flushed < 0)
            return answer(nullptr);
        // Input is watched and read while sending: a server blocked on writing to us stops
        // reading, and both sides would wait for each other.
        if (!waitForServer(POLLIN | POLLOUT))
            return abandon("sending");
        if (PQconsumeInput(connection) == 0)
            return answer(nullptr);
    }
    // The last result, as PQexec gives it: after an error the server skips the rest.
    PgResultHandle last;
    while (true) {
        // PQgetResult blocks, without our limit, while a result is incomplete, so it is called
        // only once PQisBusy says it will not.
        while (PQisBusy(connection)) {
            if (!waitForServer(POLLIN))
                return abandon("waiting for the answer");
            if (PQconsumeInput(connection) == 0)
                return answer(nullptr);
        }
        PgResultHandle next(PQgetResult(connection));
        if (!next)
            break;
        last = std::move(next);
    }
    return answer(last.release());
}

// Takes ownership of raw, which is null when sending or reading failed. The connection is checked
// before the result, because a lost one can leave an error result too, and that must count as
// unavailable and not as a refused statement.
base::Result<PgRows> PostgresConnection::answer(pg_result* raw)
{
    PgResultHandle result(raw);
    if (PQstatus(m_handle.get()) != CONNECTION_OK)
        return databaseUnavailable(engine, result ? PQresultErrorMessage(result.get()) : PQerrorMessage(m_handle.get()));
    if (!result)
        return databaseError(PQerrorMessage(m_handle.get()));
    auto status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return PgRows(std::move(result));
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    // An error raised by libpq itself has no SQLSTATE; the empty code matches none of the cases
    // below and ends as a plain database error.
    std::string_view code = state ? state : "";
    if (code == queryCanceled || code == lockNotAvailable)
        return databaseTimeout(engine, PQresultErrorMessage(result.get()));
    // A prefix match: 57P01 is caught here, while 57014 was already taken as a timeout above.
    if (code.starts_with(serverGoingAway))
        return databaseUnavailable(engine, PQresultErrorMessage(result.get()));
    return databaseError(PQresultErrorMessage(result.get()), code == uniqueViolation ? KeyTaken::yes : KeyTaken::no);
}

// The cache key is the text as the caller wrote it, with its "?" marks. A failed prepare keeps
// nothing, so the same text is tried again next time.
base::Result<std::optional<std::string>> PostgresConnection::prepared(const std::string& sql)
{
    if (const auto* kept = m_prepared.find(sql))
        return std::optional<std::string>(*kept);
    if (!m_prepared.hasRoom())
        return std::optional<std::string>();
    // Numbered by the cache's size (z1, z2 ...), so names stay distinct as long as entries are not
    // removed one by one; clearing the cache is for a new session only.
    std::string name = "z" + std::to_string(m_prepared.size() + 1);
    // With no types given, the server infers each parameter's type from the statement.
    auto done = awaitAnswer(PQsendPrepare(m_handle.get(), name.c_str(), numberedParameters(sql).c_str(), 0, nullptr));
    if (!done)
        return done.error();
    m_prepared.keep(sql, name);
    return std::optional<std::string>(name);
}

// A bad text is refused before anything is sent, which leaves the session and its transaction as
// they were. The first run of a kept statement takes two exchanges, one to prepare and one to
// execute.
base::Result<PgRows> PostgresConnection::query(const std::string& sql, const std::vector<PgValue>& values,
    ResultFormat format, Plan plan)
{
    // libpq sends texts up to their first NUL: refused rather than cut short.
    for (const auto& value : values)
        if (const auto* text = std::get_if<std::string>(&value); text && text->find('\0') != std::string::npos)
            return base::Error{base::ErrorCode::invalidArgument, "invalid_value", "A text holds a NUL character."};
    if (m_abandoned)
        return databaseTimeout();
    // An empty name means the statement runs unprepared, by choice (Plan::forValues) or because
    // the cache is full.
    auto name = plan == Plan::kept ? prepared(sql) : base::Result<std::optional<std::string>>(std::nullopt);
    if (!name)
        return name.error();
    Parameters parameters(values);
    int resultFormat = static_cast<int>(format);
    if (*name) {
        return awaitAnswer(PQsendQueryPrepared(m_handle.get(), (*name)->c_str(), parameters.count(),
            parameters.pointers.data(), parameters.lengths.data(), parameters.formats.data(), resultFormat));
    }
    return awaitAnswer(PQsendQueryParams(m_handle.get(), numberedParameters(sql).c_str(), parameters.count(), nullptr,
        parameters.pointers.data(), parameters.lengths.data(), parameters.formats.data(), resultFormat));
}

base::Result<std::int64_t> PostgresConnection::run(std::string_view sql, const SqlValues& values, const RowReader& reader)
{
    return runPlanned(sql, values, reader, Plan::kept);
}

base::Result<std::int64_t> PostgresConnection::runPlannedForValues(std::string_view sql, const SqlValues& values,
    const RowReader& reader)
{
    return runPlanned(sql, values, reader, Plan::forValues);
}

base::Result<std::int64_t> PostgresConnection::runPlanned(std::string_view sql, const SqlValues& values,
    const RowReader& reader, Plan plan)
{
    std::vector<PgValue> bound;
    bound.reserve(values.size());
    for (const auto& value : values)
        bound.push_back(pgValue(value));
    auto rows = query(std::string(sql), bound, ResultFormat::text, plan);
    if (!rows)
        return rows.error();
    // Rows are handed out after the whole answer has arrived, so a reader sees none from a
    // statement that failed halfway.
    if (reader) {
        for (int row = 0; row < rows->count(); ++row)
            reader(PgRow(*rows, row));
    }
    return rows->changed();
}

base::Result<void> PostgresConnection::execute(const std::string& sql)
{
    // Cleared first, so that after a failure lastCommand() does not still show an earlier
    // "COMMIT".
    m_lastCommand.clear();
    if (m_abandoned)
        return databaseTimeout();
    auto done = awaitAnswer(PQsendQuery(m_handle.get(), sql.c_str()));
    if (!done)
        return done.error();
    m_lastCommand = done->command();
    return {};
}

// PostgresPool::acquire() calls this before lending an idle connection. On false the handle is
// kept, so a later call can try the reset again.
bool PostgresConnection::makeReady()
{
    // Reading what the server sent meanwhile notices a connection it closed (a restart,
    // a failover, an idle timeout) before a statement is lost on it: the first read takes
    // its farewell message, the second finds the end.
    bool lost = m_abandoned || PQstatus(m_handle.get()) != CONNECTION_OK;
    // PQconsumeInput returns at once when nothing has come, so a healthy connection costs no round
    // trip here.
    for (int read = 0; read < 2 && !lost; ++read)
        lost = PQconsumeInput(m_handle.get()) == 0 || PQstatus(m_handle.get()) != CONNECTION_OK;
    if (lost) {
        PQreset(m_handle.get());
        // Prepared statements went with the old session.
        m_prepared.clear();
        if (PQstatus(m_handle.get()) != CONNECTION_OK)
            return false;
        if (!configure())
            return false;
    }
    if (PQtransactionStatus(m_handle.get()) != PQTRANS_IDLE)
        (void)execute("ROLLBACK");
    // Asked again rather than assumed, since a ROLLBACK that failed or timed out leaves another
    // status.
    return PQtransactionStatus(m_handle.get()) == PQTRANS_IDLE;
}

void PostgresConnection::endTransaction()
{
    if (m_abandoned || PQstatus(m_handle.get()) != CONNECTION_OK)
        return;
    // An open or a failed transaction can take a ROLLBACK; a connection still busy with a command
    // cannot, and is left as it is.
    auto status = PQtransactionStatus(m_handle.get());
    if (status != PQTRANS_INTRANS && status != PQTRANS_INERROR)
        return;
    base::log("zelvio-store: a PostgreSQL connection came back inside a transaction; it was rolled back");
    (void)execute("ROLLBACK");
}

}
