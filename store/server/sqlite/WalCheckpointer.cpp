#include "store/server/sqlite/WalCheckpointer.h"

#include "base/Log.h"

#include <sqlite3.h>

namespace store::server {

base::Result<std::unique_ptr<WalCheckpointer>> WalCheckpointer::start(const std::filesystem::path& file)
{
    sqlite3* opened = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteConnectionHandle connection(opened);
    if (code != SQLITE_OK)
        return base::Error{base::ErrorCode::internal, "database_error",
            std::string("cannot open the database for checkpoints: ") + sqlite3_errstr(code)};
    sqlite3_busy_timeout(connection.get(), 5000);
    // A connection finds the log only once it has read the database; until then a
    // checkpoint through it does nothing.
    if (int read = sqlite3_exec(connection.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        read != SQLITE_OK)
        return base::Error{base::ErrorCode::internal, "database_error",
            std::string("cannot read the database for checkpoints: ") + sqlite3_errstr(read)};
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(std::move(connection)));
}

WalCheckpointer::WalCheckpointer(SqliteConnectionHandle connection)
    : m_connection(std::move(connection))
    , m_thread([this] { run(); })
{
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpointer::watch(sqlite3* writer)
{
    sqlite3_wal_autocheckpoint(writer, 0);
    sqlite3_wal_hook(writer, &WalCheckpointer::onCommit, this);
}

// On the writer's thread, after each commit, with the log's length in frames.
int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int frames)
{
    if (frames < framesBeforeCheckpoint)
        return SQLITE_OK;
    auto& checkpointer = *static_cast<WalCheckpointer*>(self);
    {
        std::lock_guard lock(checkpointer.m_mutex);
        checkpointer.m_due = true;
    }
    checkpointer.m_wake.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_due || m_stopping; });
            if (m_stopping)
                return;
            m_due = false;
        }
        int code = sqlite3_wal_checkpoint_v2(m_connection.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (code != SQLITE_OK && code != SQLITE_BUSY)
            base::log(std::string("database: checkpoint failed: ") + sqlite3_errstr(code));
    }
}

}
