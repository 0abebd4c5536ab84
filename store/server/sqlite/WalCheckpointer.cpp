/*
 * Keeps one database's write-ahead log short from a background thread. The writer's commit hook
 * stores the log's length in an atomic and, past a threshold, raises m_due under m_mutex and wakes
 * run(), which takes the request, lets go of the mutex and copies or restarts. A restart given up
 * puts its request back, with a time and a length for the next try. The counts gathered on the way
 * feed figures() and the periodic log line.
 */
#include "store/server/sqlite/WalCheckpointer.h"

#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include <sqlite3.h>

namespace store::server {

namespace {

std::string mebibytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

std::string milliseconds(std::chrono::microseconds duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(duration.count()) / 1000);
    return text;
}

base::Error openError(const char* what, int code)
{
    return base::Error{base::ErrorCode::internal, "database_error",
        std::string("cannot ") + what + " the database for checkpoints: " + sqlite3_errstr(code)};
}

// A failed exchange loads the current value into `seen`, so the loop goes on only while the stored
// length is still smaller. A plain store could lower it.
void raiseTo(std::atomic<std::uint64_t>& largest, std::uint64_t value)
{
    auto seen = largest.load(std::memory_order_relaxed);
    while (seen < value && !largest.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

}

base::Result<std::unique_ptr<WalCheckpointer>> WalCheckpointer::start(const std::filesystem::path& file,
    const WalSettings& settings, PauseWrites pause)
{
    sqlite3* opened = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteConnectionHandle connection(opened);
    if (code != SQLITE_OK)
        return openError("open", code);
    // This timeout covers only the reads below: a connection has one busy handler, and the
    // constructor replaces this one with onBusy.
    sqlite3_busy_timeout(connection.get(), 5000);
    // A connection finds the log only once it has read the database; until then a
    // checkpoint through it does nothing.
    if (code = sqlite3_exec(connection.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        code != SQLITE_OK)
        return openError("read", code);
    // The page size gives the length of a frame.
    sqlite3_stmt* statement = nullptr;
    code = sqlite3_prepare_v2(connection.get(), "PRAGMA page_size", -1, &statement, nullptr);
    SqliteStatementHandle pageSize(statement);
    if (code == SQLITE_OK)
        code = sqlite3_step(pageSize.get());
    if (code != SQLITE_ROW)
        return openError("read", code);
    // A frame: its header, then the page.
    auto frameBytes = static_cast<std::uint64_t>(24 + sqlite3_column_int64(pageSize.get(), 0));
    pageSize.reset();
    return std::unique_ptr<WalCheckpointer>(
        new WalCheckpointer(std::move(connection), file, settings, frameBytes, std::move(pause)));
}

WalCheckpointer::WalCheckpointer(SqliteConnectionHandle connection, std::filesystem::path file,
    const WalSettings& settings, std::uint64_t frameBytes, PauseWrites pause)
    : m_connection(std::move(connection))
    , m_file(std::move(file))
    , m_settings(settings)
    , m_frameBytes(frameBytes)
    , m_pause(std::move(pause))
{
    // Only the restart checkpoint waits (a passive one never does), and only so long.
    sqlite3_busy_handler(m_connection.get(), &WalCheckpointer::onBusy, this);
    // Started in the body, once every member that run() reads has been initialised.
    m_thread = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer()
{
    {
        // Set under the mutex, so that the thread cannot miss it between testing isDue() and going
        // to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpointer::watch(sqlite3* writer)
{
    // This must come before the hook: sqlite3_wal_autocheckpoint uses the connection's single WAL
    // hook itself, and called second it would remove onCommit.
    sqlite3_wal_autocheckpoint(writer, 0);
    sqlite3_wal_hook(writer, &WalCheckpointer::onCommit, this);
}

WalCheckpointer::Figures WalCheckpointer::figures() const
{
    std::lock_guard lock(m_mutex);
    Figures figures = m_figures;
    figures.logBytes = m_logBytes.load(std::memory_order_relaxed);
    // m_figures takes in the greatest length only at a report, so the one seen since then is added
    // here.
    figures.largestLogBytes = std::max(m_figures.largestLogBytes, m_largestSinceReport.load(std::memory_order_relaxed));
    return figures;
}

// On the writer's thread, after each commit, with the log's length in frames.
int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int frames)
{
    auto& checkpointer = *static_cast<WalCheckpointer*>(self);
    auto bytes = checkpointer.logBytes(frames);
    checkpointer.m_logBytes.store(bytes, std::memory_order_relaxed);
    raiseTo(checkpointer.m_largestSinceReport, bytes);
    // The restart is tested first, as its threshold may lie below the other. With a limit of 64
    // MiB it is due from 16 MiB; with pages of 4096 bytes a frame is 4120, so a copy is due from
    // frame 1000 (about 3.9 MiB) and a restart from frame 4073.
    Due due = bytes >= checkpointer.m_settings.limitBytes / 4 ? Due::restart
        : frames >= framesBeforeCopy                          ? Due::copy
                                                              : Due::nothing;
    if (due == Due::nothing)
        return SQLITE_OK;
    {
        std::lock_guard lock(checkpointer.m_mutex);
        // Due is ordered by weight, so a later, smaller request cannot turn a waiting restart into
        // a copy.
        checkpointer.m_due = std::max(checkpointer.m_due, due);
    }
    checkpointer.m_wake.notify_one();
    return SQLITE_OK;
}

// While the restart checkpoint waits for a reader (or, for a moment, another checkpoint).
int WalCheckpointer::onBusy(void* self, int)
{
    auto& checkpointer = *static_cast<WalCheckpointer*>(self);
    // Returning 0 makes the checkpoint end with SQLITE_BUSY. m_waitUntil needs no lock: SQLite
    // calls this inside the checkpoint call, on the thread that has just set it.
    if (Clock::now() >= checkpointer.m_waitUntil)
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}

// Call with m_mutex held. A restart that was given up waits for its time or its length, whichever
// comes first; a copy is due at once.
bool WalCheckpointer::isDue(Clock::time_point now) const
{
    return m_stopping || m_due == Due::copy
        || (m_due == Due::restart && (now >= m_retryAt || m_logBytes.load(std::memory_order_relaxed) >= m_retryAtBytes));
}

void WalCheckpointer::run()
{
    auto nextReport = Clock::now() + m_settings.reportEvery;
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto wakeAt = m_due == Due::restart ? std::min(nextReport, m_retryAt) : nextReport;
        m_wake.wait_until(lock, wakeAt, [this] { return isDue(Clock::now()); });
        if (m_stopping)
            return;
        auto now = Clock::now();
        if (now >= nextReport) {
            nextReport = now + m_settings.reportEvery;
            lock.unlock();
            report();
            lock.lock();
        }
        if (!isDue(now))
            continue;
        // Cleared before the work, so that a commit during the checkpoint can ask for another one.
        Due due = std::exchange(m_due, Due::nothing);
        // Holding the mutex here would deadlock a restart: it waits for the running write to end,
        // and that write's commit hook may need the mutex.
        lock.unlock();
        if (due == Due::restart)
            restart();
        else
            copy();
        lock.lock();
    }
}

void WalCheckpointer::copy()
{
    int code = sqlite3_wal_checkpoint_v2(m_connection.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (code != SQLITE_OK && code != SQLITE_BUSY)
        base::log(std::string("database: checkpoint failed: ") + sqlite3_errstr(code));
    std::lock_guard lock(m_mutex);
    ++m_figures.copies;
}

void WalCheckpointer::restart()
{
    // The bulk first, holding no one, so that the writer waits only for the rest.
    copy();
    int code = SQLITE_OK;
    Clock::duration held{};
    auto wait = m_wait;
    m_pause([&] {
        // The clock starts once the writer is held, so the time spent getting hold of it neither
        // uses up the wait nor counts as pause.
        auto begun = Clock::now();
        m_waitUntil = begun + wait;
        code = sqlite3_wal_checkpoint_v2(m_connection.get(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        held = Clock::now() - begun;
    });
    auto pause = std::chrono::duration_cast<std::chrono::microseconds>(held);
    std::unique_lock lock(m_mutex);
    m_figures.longestPause = std::max(m_figures.longestPause, pause);
    m_longestPauseSinceReport = std::max(m_longestPauseSinceReport, pause);
    if (code == SQLITE_OK) {
        ++m_figures.restarts;
        m_wait = firstWait;
        return;
    }
    // Other failures queue no retry; the next commit that finds the log long asks again.
    if (code != SQLITE_BUSY) {
        lock.unlock();
        base::log(std::string("database: restarting the write-ahead log failed: ") + sqlite3_errstr(code));
        return;
    }
    ++m_figures.restartsGivenUp;
    // Tries given up in a row wait 50, 100, 200, 400, 800 and then 1000 ms; a success goes back to
    // 50.
    m_wait = std::min(longestWait, 2 * m_wait);
    auto bytes = m_logBytes.load(std::memory_order_relaxed);
    m_retryAt = Clock::now() + retryAfter;
    // With a limit of 64 MiB, a restart given up at 20 MiB is tried again after 250 ms, or once
    // the log reaches 28 MiB.
    m_retryAtBytes = bytes + m_settings.limitBytes / 8;
    m_due = Due::restart;
    // The exchange runs only when the log is at or past the limit, so the first such failure
    // speaks and later ones stay quiet until report() clears the flag.
    if (bytes < m_settings.limitBytes || std::exchange(m_saidPastLimit, true))
        return;
    lock.unlock();
    base::log("database: the write-ahead log is " + mebibytes(bytes) + ", past its limit of "
        + mebibytes(m_settings.limitBytes) + ": a read has held its snapshot longer than the restart waited ("
        + milliseconds(wait) + "); trying again, waiting up to " + milliseconds(m_wait));
}

void WalCheckpointer::report()
{
    std::unique_lock lock(m_mutex);
    // The new period starts from the current length, not from zero, because the log still has that
    // length.
    auto largest = m_largestSinceReport.exchange(m_logBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_figures.largestLogBytes = std::max(m_figures.largestLogBytes, largest);
    auto before = std::exchange(m_reported, m_figures);
    auto longestPause = std::exchange(m_longestPauseSinceReport, std::chrono::microseconds(0));
    m_saidPastLimit = false;
    auto copies = m_figures.copies - before.copies;
    auto restarts = m_figures.restarts - before.restarts;
    auto givenUp = m_figures.restartsGivenUp - before.restartsGivenUp;
    lock.unlock();
    if (copies == 0 && restarts == 0 && givenUp == 0)
        return;
    std::error_code error;
    auto fileBytes = std::filesystem::file_size(m_file.string() + "-wal", error);
    char period[32];
    std::snprintf(period, sizeof period, "%g s", std::chrono::duration<double>(m_settings.reportEvery).count());
    std::string line = "database: write-ahead log " + mebibytes(m_logBytes.load(std::memory_order_relaxed))
        + " (file " + (error ? std::string("none") : mebibytes(fileBytes)) + "), at most " + mebibytes(largest)
        + " in the last " + period + ", limit " + mebibytes(m_settings.limitBytes) + "; " + std::to_string(copies)
        + " checkpoints, the log started over " + std::to_string(restarts) + " times";
    if (givenUp > 0)
        line += " (" + std::to_string(givenUp) + " restarts given up for a long read)";
    if (restarts + givenUp > 0)
        line += ", writes held at most " + milliseconds(longestPause);
    base::log(line);
}

}
