#include "store/server/postgresql/PostgresFiles.h"

#include "store/server/database/RandomId.h"
#include "store/server/database/WallClock.h"

namespace store::server {

base::Result<FileReference> PostgresFiles::save(std::string_view name, std::string_view contentType,
    std::string_view bytes)
{
    if (!isValidFileName(name))
        return invalidFileName();
    FileReference reference{std::string(name), randomId(idBytes)};
    if (auto stored = store(reference.id, reference.name, contentType, bytes, nowMilliseconds()); !stored)
        return stored.error();
    return reference;
}

base::Result<void> PostgresFiles::keep(const std::string& id, const StoredBytes& file, std::int64_t createdAt)
{
    return store(id, file.name, file.contentType, file.bytes, createdAt);
}

base::Result<void> PostgresFiles::store(const std::string& id, std::string_view name, std::string_view contentType,
    std::string_view bytes, std::int64_t createdAt)
{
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

base::Result<StoredBytes> PostgresFiles::load(std::string_view id)
{
    base::Error notFound{base::ErrorCode::notFound, "not_found", "The file does not exist."};
    if (!looksLikeRandomId(id, idBytes))
        return notFound;
    // In binary, the texts come as they are and the bytes without hex.
    auto rows = m_pool.use([&](PostgresConnection& pg) {
        return pg.query("SELECT name, content_type, bytes FROM stored_file WHERE id = $1", {std::string(id)},
            ResultFormat::binary);
    });
    if (!rows)
        return rows.error();
    if (rows->count() == 0)
        return notFound;
    return StoredBytes{rows->text(0, 0), rows->text(0, 1), rows->text(0, 2)};
}

}
