/*
 * Keeps a queue of recent event times for each key and reads both the yes-or-no answer and the
 * waiting time off it. Recording creates a key or renews its place in the recency list, while
 * asking drops expired times but does neither. One mutex guards the map and the list; entryFor()
 * and prune() expect their caller to hold it.
 */
#include "store/server/accounts/RateLimiter.h"

namespace store::server {

RateLimiter::RateLimiter(Settings settings)
    : m_settings(settings)
{
    // entryFor() evicts from the back of the recency list when the table is full, which needs at
    // least one key in it.
    if (m_settings.maxKeys == 0)
        m_settings.maxKeys = 1;
}

std::chrono::milliseconds RateLimiter::waitFor(const std::string& key)
{
    // Rounded up, so that a wait of a fraction of a millisecond is still a wait.
    return std::chrono::ceil<std::chrono::milliseconds>(retryAfter(key));
}

bool RateLimiter::allows(const std::string& key, Clock::time_point now)
{
    return retryAfter(key, now) == Clock::duration::zero();
}

void RateLimiter::record(const std::string& key, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    Entry& entry = entryFor(key);
    prune(entry, now);
    entry.events.push_back(now);
    // Only the newest `limit` events can decide a refusal; older ones need no memory.
    while (entry.events.size() > m_settings.limit)
        entry.events.pop_front();
}

RateLimiter::Clock::duration RateLimiter::retryAfter(const std::string& key, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return m_settings.limit == 0 ? m_settings.window : Clock::duration::zero();
    Entry& entry = found->second;
    prune(entry, now);
    if (entry.events.size() < m_settings.limit)
        return Clock::duration::zero();
    // With limit 10, a window of 15 minutes and ten events, the oldest 6 minutes ago, the wait is
    // 9 minutes.
    auto oldestRelevant = entry.events[entry.events.size() - m_settings.limit];
    return oldestRelevant + m_settings.window - now;
}

RateLimiter::Entry& RateLimiter::entryFor(const std::string& key)
{
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        m_recency.splice(m_recency.begin(), m_recency, found->second.recency);
        return found->second;
    }
    if (m_entries.size() >= m_settings.maxKeys) {
        // back() refers to the string inside the list, so the map entry must go before the node
        // does.
        m_entries.erase(m_recency.back());
        m_recency.pop_back();
    }
    m_recency.push_front(key);
    Entry& entry = m_entries[key];
    entry.recency = m_recency.begin();
    return entry;
}

void RateLimiter::prune(Entry& entry, Clock::time_point now) const
{
    while (!entry.events.empty() && entry.events.front() + m_settings.window <= now)
        entry.events.pop_front();
}

}
