#pragma once

// EngineStorage: a Storage made of one engine's parts, held in the order they depend on
// each other: the engine's database first, then its record table, its files and the
// account store over it, destroyed in reverse. migrate() applies the engine's schema
// steps, under whatever keeps other instances from applying them at the same time, and
// then makes what the declared classes (declaredLayout()) need now, on every engine.
//
//   class SqliteStorage : public EngineStorage<SqliteDatabase, SqliteRecordTable, FolderFiles> {
//       SqliteStorage(std::unique_ptr<SqliteDatabase> database, std::filesystem::path file, std::filesystem::path files)
//           : EngineStorage(std::move(database), "SQLite database " + file.string(), std::move(files)) {}
//   };

#include "store/server/accounts/AccountStore.h"
#include "store/server/database/Migration.h"
#include "store/server/records/ClassTables.h"
#include "store/server/storage/Storage.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace store::server {

template<typename EngineDatabase, typename EngineRecords, typename EngineFiles>
class EngineStorage : public Storage {
public:
    base::Result<void> migrate() override
    {
        return whileSteppingSchema([this](Database& database) -> base::Result<void> {
            if (auto done = applySchemaSteps(database, schemaSteps()); !done)
                return done;
            return database.write([this](SqlSession& sql) { return ClassTables::createDeclared(sql, m_records.dialect()); });
        });
    }

    RecordTable& records() override { return m_records; }
    AccountStore& accounts() override { return m_accounts; }
    FileStorage& files() override { return m_files; }
    Database& database() override { return *m_database; }
    std::string description() const override { return m_description; }

protected:
    // `files` are the arguments of the engine's files after its database.
    template<typename... FileArguments>
    EngineStorage(std::unique_ptr<EngineDatabase> database, std::string description, FileArguments&&... files)
        : m_database(std::move(database))
        , m_description(std::move(description))
        , m_records(*m_database)
        , m_files(*m_database, std::forward<FileArguments>(files)...)
        , m_accounts(*m_database)
    {
    }

    // The engine's schema steps, in the order they shipped.
    virtual MigrationList schemaSteps() const = 0;
    // Calls apply(database) with the database the steps go to, while other instances
    // cannot step the same schema.
    virtual base::Result<void> whileSteppingSchema(const std::function<base::Result<void>(Database&)>& apply) = 0;

    EngineDatabase& engineDatabase() { return *m_database; }
    EngineRecords& engineRecords() { return m_records; }
    EngineFiles& engineFiles() { return m_files; }

private:
    std::unique_ptr<EngineDatabase> m_database;
    std::string m_description;
    EngineRecords m_records;
    EngineFiles m_files;
    AccountStore m_accounts;
};

}
