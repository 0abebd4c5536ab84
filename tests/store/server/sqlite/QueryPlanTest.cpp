// Every query the app runs is answered through an index: the query plan never scans the
// record table or a class table as a whole.

#include "store/server/records/RecordQuerySql.h"
#include "store/server/sqlite/SqliteDatabase.h"
#include "store/server/sqlite/SqliteRecordDialect.h"
#include "store/server/sqlite/SqliteRecordTable.h"
#include "store/server/sqlite/SqliteSchema.h"

#include "support/AppQueries.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace store;
using namespace store::server;

namespace {

// Record i belongs to one of 50 users and dates lie a minute apart, so the columns hold many
// distinct values. Record 57, for example, is user7's (57 % 50), in Arts because 57 is odd, dated
// 57 minutes after record 0.
FieldMap eventFields(int i)
{
    return {{"userId", std::string("user") + std::to_string(i % 50)}, {"title", std::string("Event")},
        {"category", std::string(i % 2 ? "Arts" : "Music")}, {"location", std::string("Plaza, Barcelona")},
        {"isPrivate", false}, {"date", Date(std::chrono::milliseconds(1'800'000'000'000LL + i * 60'000LL))},
        {"latitude", 41.38}, {"longitude", 2.17}};
}

// The query is compiled as for user7, who owns six of the 300 records, and its own values are
// bound, so the SQL explained is the text the compiler produced.
std::vector<std::string> planOf(SqliteDatabase& database, const QueryDescription& query)
{
    auto compiled = RecordQuerySql::compile(query, std::string("user7"), sqliteRecordDialect);
    return database.run([&](SqliteConnection& sql) {
        // With this prefix SQLite returns the steps of its plan as rows instead of running the
        // query.
        auto explain = sql.prepare("EXPLAIN QUERY PLAN " + compiled.text);
        explain.bindAll(compiled.values);
        std::vector<std::string> lines;
        while (true) {
            auto row = explain.step();
            // A failed step and the end of the rows both end the loop; the test then refuses a
            // plan without lines.
            if (!row || !*row)
                break;
            // Column 3 is the readable detail, after the id, the parent and an unused column.
            lines.push_back(explain.text(3));
        }
        return lines;
    });
}

}

TEST(QueryPlanTest, EveryAppQueryIsAnsweredThroughAnIndex)
{
    testsupport::TemporaryFolder folder;
    auto database = SqliteDatabase::open(folder.path() / "store.sqlite");
    ASSERT_TRUE(database) << database.error().message;
    MigrationList migrations;
    addSqliteSchemaSteps(migrations);
    ASSERT_TRUE((*database)->migrate(migrations));
    SqliteRecordTable records(**database);
    AccessRights rights;
    rights.publicRead = true;
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(records.create("Event", eventFields(i), rights));
    // ANALYZE has to follow the inserts: it stores statistics about the rows present, and the
    // planner weighs its indexes by them.
    ASSERT_TRUE((*database)->run([](SqliteConnection& sql) { return sql.execute("ANALYZE"); }));

    for (const auto& appQuery : testsupport::appQueries("Barcelona")) {
        auto plan = planOf(**database, appQuery.query);
        ASSERT_FALSE(plan.empty()) << appQuery.name;
        std::cout << appQuery.name << ":\n";
        for (const auto& line : plan) {
            std::cout << "    " << line << "\n";
            // A virtual table scanned through its MATCH index (the trigram search) is a lookup.
            bool fullScan = line.rfind("SCAN ", 0) == 0 && line.find("USING") == std::string::npos
                && line.find("VIRTUAL TABLE INDEX") == std::string::npos;
            // "SCAN record" alone would fail here, while "SCAN record USING INDEX ..." and any
            // "SEARCH ..." line pass.
            EXPECT_FALSE(fullScan) << appQuery.name << ": " << line;
        }
    }
}
