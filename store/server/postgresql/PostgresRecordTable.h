#pragma once

// PostgresRecordTable: the record table (RecordTable.h) on PostgreSQL, with PostgreSQL's
// own ways: a create whose class table already has its columns (and whose class no rules
// govern) goes as one statement,
// its own transaction, in one round trip rather than five; the planner's statistics are
// the record tables' ANALYZE at start, then autovacuum's. Its tables are the engine's
// schema steps (PostgresSchema.h).
//
//   PostgresRecordTable records(pool);
//   auto created = records.create("Event", fields, rights);

#include "store/server/postgresql/PostgresPool.h"
#include "store/server/records/RecordTable.h"

namespace store::server {

class PostgresRecordTable : public RecordTable {
public:
    explicit PostgresRecordTable(PostgresPool& pool);

    base::Result<std::string> create(const std::string& className, const FieldMap& fields,
        const AccessRights& rights, const std::optional<std::string>& objectId = std::nullopt,
        const AccessRules::Caller& caller = std::nullopt) override;
    base::Result<void> refreshStatistics() override;

protected:
    // The same statement inside a write's transaction (a join of an event, under its rules).
    base::Result<std::optional<std::int64_t>> insertInOneStatement(SqlSession& sql, const std::string& className,
        const StoredRecord& record, const FieldMap& fields, const AccessRights& rights) override;

private:
    PostgresPool& m_pool;
};

}
