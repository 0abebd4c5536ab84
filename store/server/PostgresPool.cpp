/*
 * Hands out an idle connection if there is one, else opens one while fewer than m_size exist, else
 * waits for a release. Connecting and repairing run with the mutex unlocked, so a slow server does
 * not hold up other callers.
 */
#include "store/server/PostgresPool.h"

namespace store::server {

base::Result<std::unique_ptr<PostgresPool>> PostgresPool::open(std::string url, std::size_t size)
{
    std::unique_ptr<PostgresPool> pool(new PostgresPool(std::move(url), size == 0 ? 1 : size));
    auto first = PostgresConnection::open(pool->m_url);
    if (!first)
        return first.error();
    pool->m_idle.push_back(std::move(*first));
    pool->m_open = 1;
    return pool;
}

base::Result<std::unique_ptr<PostgresConnection>> PostgresPool::acquire()
{
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [&] { return !m_idle.empty() || m_open < m_size; });
    if (m_idle.empty()) {
        // The slot is counted before unlocking, so two callers cannot both take the last one; a
        // failed open returns it and wakes a waiter.
        ++m_open;
        lock.unlock();
        auto opened = PostgresConnection::open(m_url);
        if (!opened) {
            std::lock_guard relock(m_mutex);
            --m_open;
            m_released.notify_one();
        }
        return opened;
    }
    auto connection = std::move(m_idle.back());
    m_idle.pop_back();
    lock.unlock();
    if (!connection->makeReady()) {
        // The lost connection still counts in m_open, so it goes back to be repaired later.
        release(std::move(connection));
        return base::Error{base::ErrorCode::internal, "database_error", "the connection to PostgreSQL is lost"};
    }
    return connection;
}

void PostgresPool::release(std::unique_ptr<PostgresConnection> connection)
{
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
    m_released.notify_one();
}

}
