#pragma once

// StatementCache: the prepared statements of one engine connection, kept by their SQL text
// so that a statement the service has run before is not prepared again. Only for SQL
// whose text comes from the service itself (fixed statements, or RecordQuerySql's
// shapes, which hold no values). Shapes are few; should some caller make unbounded ones,
// the cache keeps the first `capacity` and the others run without being kept.
//
//   StatementCache<SqliteStatement> cache(256);
//   if (auto* kept = cache.find(sql)) ...;
//   else if (cache.hasRoom()) auto& kept = cache.keep(sql, SqliteStatement(connection, sql));

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace store::server {

template<typename Prepared>
class StatementCache {
public:
    explicit StatementCache(std::size_t capacity) : m_capacity(capacity) {}

    // The statement kept for `sql`, or null.
    Prepared* find(std::string_view sql)
    {
        auto found = m_kept.find(sql);
        return found == m_kept.end() ? nullptr : &found->second;
    }
    bool hasRoom() const { return m_kept.size() < m_capacity; }
    std::size_t size() const { return m_kept.size(); }
    // Keeps `prepared` for `sql` (there must be room).
    Prepared& keep(std::string_view sql, Prepared prepared)
    {
        return m_kept.emplace(std::string(sql), std::move(prepared)).first->second;
    }
    // Forgets every statement (the connection that prepared them is gone).
    void clear() { m_kept.clear(); }

private:
    // Found by a string_view, without a copy of the text.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    std::size_t m_capacity;
    std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> m_kept;
};

}
