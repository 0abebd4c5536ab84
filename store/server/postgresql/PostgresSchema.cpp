#include "store/server/postgresql/PostgresSchema.h"

#include "store/server/postgresql/PostgresRecordDialect.h"
#include "store/server/records/ClassTables.h"

namespace store::server {

namespace {

const char* recordTables = R"sql(
CREATE TABLE record (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    object_id TEXT COLLATE "C" NOT NULL UNIQUE,
    class TEXT COLLATE "C" NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    public_read SMALLINT NOT NULL,
    public_write SMALLINT NOT NULL,
    acl TEXT NOT NULL,
    fields TEXT NOT NULL
);
CREATE INDEX record_by_class ON record(class, created_at);
CREATE TABLE record_grant (
    record_id BIGINT NOT NULL REFERENCES record(id) ON DELETE CASCADE,
    user_id TEXT COLLATE "C" NOT NULL,
    can_read SMALLINT NOT NULL,
    can_write SMALLINT NOT NULL,
    PRIMARY KEY (record_id, user_id)
);
CREATE TABLE class_search (class TEXT NOT NULL, key TEXT NOT NULL, PRIMARY KEY (class, key));
)sql";

base::Result<void> createRecordTables(SqlSession& sql)
{
    if (auto done = sql.execute(recordTables); !done)
        return done;
    return ClassTables::createDeclared(sql, postgresRecordDialect());
}

const char* fileTable = "CREATE TABLE stored_file (id TEXT COLLATE \"C\" PRIMARY KEY, name TEXT NOT NULL,"
           " content_type TEXT NOT NULL, size BIGINT NOT NULL, created_at BIGINT NOT NULL, bytes BYTEA NOT NULL);";

const char* accountTables = R"sql(
CREATE TABLE account (
    object_id TEXT COLLATE "C" PRIMARY KEY,
    username TEXT COLLATE "C" NOT NULL UNIQUE,
    email TEXT NOT NULL,
    email_key TEXT COLLATE "C" NOT NULL,
    password_hash TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX account_by_email ON account(email_key);
CREATE TABLE account_session (
    token_digest TEXT COLLATE "C" PRIMARY KEY,
    user_id TEXT COLLATE "C" NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX account_session_user ON account_session(user_id);
CREATE TABLE password_reset (
    token_digest TEXT COLLATE "C" PRIMARY KEY,
    user_id TEXT COLLATE "C" NOT NULL REFERENCES account(object_id) ON DELETE CASCADE,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL,
    spent_at BIGINT
);
CREATE INDEX password_reset_by_user ON password_reset(user_id);
)sql";

const char* attemptTable = "CREATE TABLE attempt (counter TEXT COLLATE \"C\" NOT NULL, key TEXT COLLATE \"C\" NOT NULL,"
           " at BIGINT NOT NULL);"
           "CREATE INDEX attempt_by_key ON attempt(counter, key, at);";

}

MigrationList postgresSchemaSteps()
{
    MigrationList steps;
    steps.add({"extensions-1", "CREATE EXTENSION IF NOT EXISTS pg_trgm;"});
    steps.add({"records-1", "", createRecordTables});
    steps.add({"files-1", fileTable});
    steps.add({"accounts-1", accountTables});
    steps.add({"attempts-1", attemptTable});
    steps.add({"search-2", "CREATE EXTENSION IF NOT EXISTS btree_gin;", PostgresRecordDialect::narrowSearchIndexes});
    return steps;
}

}
