/*
 * Writes and reads whole files as single rows, each with one statement on a pooled connection.
 */
#include "store/server/postgresql/PostgresFiles.h"

namespace store::server {

base::Result<void> PostgresFiles::store(const std::string& id, std::string_view name, std::string_view contentType,
    std::string_view bytes, std::int64_t createdAt)
{
    // One INSERT without BEGIN commits by itself, so success means a committed row. PgBytes only
    // views the caller's bytes, which must stay valid until the query returns.
    auto stored = m_pool.use([&](PostgresConnection& pg) {
        return pg.query("INSERT INTO stored_file(id, name, content_type, size, created_at, bytes)"
                        " VALUES ($1, $2, $3, $4, $5, $6)",
            {id, std::string(name), std::string(contentType), static_cast<std::int64_t>(bytes.size()), createdAt,
                PgBytes{bytes}});
    });
    if (!stored)
        return stored.error();
    return {};
}

base::Result<std::optional<StoredBytes>> PostgresFiles::fetch(const std::string& id)
{
    // In binary, the texts come as they are and the bytes without hex.
    auto rows = m_pool.use([&](PostgresConnection& pg) {
        return pg.query("SELECT name, content_type, bytes FROM stored_file WHERE id = $1", {id}, ResultFormat::binary);
    });
    if (!rows)
        return rows.error();
    // An unknown id is an empty optional, not an error.
    if (rows->count() == 0)
        return std::optional<StoredBytes>();
    // text() copies by length, so file bytes that hold NULs arrive whole.
    return std::optional<StoredBytes>(StoredBytes{rows->text(0, 0), rows->text(0, 1), rows->text(0, 2)});
}

}
