#pragma once

// PostgresFiles: the FileStorage on PostgreSQL: each file a row of `stored_file` with its
// bytes (bytea), so that any instance of the service serves any file and a file is
// acknowledged once its row is committed. Nothing is left outside the database by an
// interrupted upload: its transaction simply never commits.

#include "store/server/files/FileStorage.h"
#include "store/server/postgresql/PostgresPool.h"

namespace store::server {

class PostgresFiles : public FileStorage {
public:
    explicit PostgresFiles(PostgresPool& pool) : m_pool(pool) {}

protected:
    base::Result<void> store(const std::string& id, std::string_view name, std::string_view contentType,
        std::string_view bytes, std::int64_t createdAt) override;
    base::Result<std::optional<StoredBytes>> fetch(const std::string& id) override;

private:
    PostgresPool& m_pool;
};

}
