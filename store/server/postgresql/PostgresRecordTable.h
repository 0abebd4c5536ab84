#pragma once

// PostgresRecordTable: the RecordStorage on PostgreSQL. The same tables as SqliteRecordTable
// (`record`, `record_grant`, a class table per class: PostgresClassTables.h), the same
// JSON answers and the same queries (RecordQuerySql in its PostgreSQL dialect), each
// write one transaction on a pooled connection, answered once COMMIT has returned.
//
//   PostgresRecordTable records(pool);
//   auto created = records.create("Event", fields, rights);
//   auto found = records.query(query, request.userId);

#include "store/server/postgresql/PostgresClassTables.h"
#include "store/server/postgresql/PostgresPool.h"
#include "store/server/records/RecordStorage.h"

namespace store::server {

class PostgresRecordTable : public RecordStorage {
public:
    explicit PostgresRecordTable(PostgresPool& pool) : m_pool(pool) {}

    // The record tables and the declared classes' tables (a schema step).
    static base::Result<void> createSchema(PostgresConnection& pg);

    base::Result<std::string> create(const std::string& className, const FieldMap& fields,
        const AccessRights& rights, const std::optional<std::string>& objectId = std::nullopt) override;
    base::Result<std::string> read(const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller) override;
    base::Result<std::string> update(const std::string& className, const std::string& objectId,
        const FieldChanges& changes, const std::optional<AccessRights>& rights, const AccessRules::Caller& caller) override;
    base::Result<void> remove(const std::string& className, const std::string& objectId,
        const AccessRules::Caller& caller) override;
    base::Result<std::string> query(const QueryDescription& query, const AccessRules::Caller& caller) override;
    base::Result<std::map<std::string, std::string>> readableByObjectId(const std::string& className,
        const std::vector<std::string>& objectIds, const AccessRules::Caller& caller) override;
    base::Result<void> refreshStatistics() override;

private:
    PostgresPool& m_pool;
    PostgresClassTables m_tables;
};

}
