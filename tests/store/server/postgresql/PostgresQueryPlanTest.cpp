// On PostgreSQL too, an index serves every query the app runs: with sequential scans
// ruled out, no plan reads the record table or a class table whole (a table without a
// fitting index would still be scanned, the planner's last resort), and every scan of a
// class table with constraints narrows it by an index condition. A few thousand rows fit
// in a few pages, where reading the date index in order beats the place's trigram index;
// the substring alone is therefore planned with only bitmap scans allowed, which need an
// index condition: only the pg_trgm index can give one for LIKE '%...%'; the search form's
// category is narrowed in the same index, beside the place.

#include "store/server/postgresql/PostgresImport.h"
#include "store/server/postgresql/PostgresRecordDialect.h"
#include "store/server/postgresql/PostgresSchema.h"
#include "store/server/postgresql/PostgresStorage.h"
#include "store/server/records/RecordQuerySql.h"

#include "support/AppQueries.h"
#include "support/PostgresServer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <thread>

using namespace store;
using namespace store::server;

namespace {

// An app query, and the trigram index that must serve it when planned with bitmap scans only.
struct PlannedQuery {
    testsupport::AppQuery app;
    const char* trigramIndex = nullptr; // planned with bitmap scans only; must use this index
    const char* alsoInTrigramIndex = nullptr; // a column that index's condition narrows too
};

FieldMap eventFields(int i)
{
    return {{"userId", std::string("user") + std::to_string(i % 50)}, {"title", std::string("Event")},
        {"category", std::string(i % 2 ? "Arts" : "Music")},
        {"location", "Carrer " + std::to_string(i) + ", Town" + std::to_string(i % 100)},
        {"isPrivate", false}, {"date", Date(std::chrono::milliseconds(1'800'000'000'000LL + i * 60'000LL))},
        {"latitude", 41.38}, {"longitude", 2.17}};
}

std::vector<PlannedQuery> plannedQueries()
{
    using store::ConstraintOp;
    Date from(std::chrono::milliseconds(1'800'000'000'000LL));
    std::vector<PlannedQuery> planned;
    for (auto& appQuery : testsupport::appQueries("Town42"))
        planned.push_back({std::move(appQuery)});
    planned.push_back({{"search, through the place's index",
                          {"Event", {{"category", ConstraintOp::equals, std::string("Arts")},
                                        {"location", ConstraintOp::containsText, std::string("Town42")},
                                        {"date", ConstraintOp::atLeast, from}}, {"date"}, std::nullopt, 0}},
        "class_Event_search_text_location", "text_category"});
    planned.push_back({{"place only", {"Event", {{"location", ConstraintOp::containsText, std::string("Town42")}}, {"date"},
                                          std::nullopt, 0}}, "class_Event_search_text_location"});
    return planned;
}

FieldMap linkFields(int i)
{
    return {{"userId", std::string("user") + std::to_string(i % 50)}, {"eventId", "event" + std::to_string(i)}};
}

// Whether the plan line below a scan of a class table narrows it through an index, rather
// than reading the index whole and filtering.
bool narrowsEveryClassScan(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool classScan = lines[i].find("Scan") != std::string::npos && lines[i].find(" on \"class_") != std::string::npos;
        if (!classScan)
            continue;
        const std::string next = i + 1 < lines.size() ? lines[i + 1] : "";
        if (next.find("Index Cond") == std::string::npos && next.find("Recheck Cond") == std::string::npos)
            return false;
    }
    return true;
}

// The condition line below the scan of `index`.
std::string conditionOf(const std::vector<std::string>& lines, const std::string& index)
{
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find("Index Scan on \"" + index + "\"") != std::string::npos)
            return lines[i + 1];
    return "";
}

std::vector<PgValue> bound(const RecordQuerySql& compiled)
{
    std::vector<PgValue> values;
    for (const auto& value : compiled.values)
        values.push_back(std::visit([](const auto& v) -> PgValue { return v; }, value));
    return values;
}

}

TEST(PostgresQueryPlanTest, EveryAppQueryIsAnsweredThroughAnIndex)
{
    auto storage = PostgresStorage::open(testsupport::PostgresServer::shared().createDatabase());
    ASSERT_TRUE(storage) << storage.error().message;
    ASSERT_TRUE((*storage)->migrate());
    AccessRights rights;
    rights.publicRead = true;
    auto& records = (*storage)->records();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(records.create("Event", eventFields(i), rights));
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(records.create("JoinEvent", linkFields(i), rights));
        ASSERT_TRUE(records.create("ShareEvent", linkFields(i), rights));
        ASSERT_TRUE(records.create("_User", {{"name", "Name " + std::to_string(i)}}, rights));
    }
    ASSERT_TRUE((*storage)->prepareToServe());

    for (const auto& planned : plannedQueries()) {
        const auto& appQuery = planned.app;
        auto compiled = RecordQuerySql::compile(appQuery.query, std::string("user7"), postgresRecordDialect);
        auto plan = (*storage)->pool().use([&](PostgresConnection& pg) -> base::Result<PgRows> {
            std::string scans = planned.trigramIndex ? "off" : "on";
            if (auto off = pg.execute("SET enable_seqscan = off; SET enable_indexscan = " + scans); !off)
                return off.error();
            return pg.query("EXPLAIN " + compiled.text, bound(compiled));
        });
        ASSERT_TRUE(plan) << appQuery.name << ": " << plan.error().message;
        ASSERT_GT(plan->count(), 0) << appQuery.name;
        std::cout << appQuery.name << ":\n";
        std::string text;
        std::vector<std::string> lines;
        for (int row = 0; row < plan->count(); ++row) {
            std::cout << "    " << plan->text(row, 0) << "\n";
            text += plan->text(row, 0) + "\n";
            lines.push_back(plan->text(row, 0));
        }
        EXPECT_EQ(text.find("Seq Scan"), std::string::npos) << appQuery.name << ":\n" << text;
        // A list without constraints reads its index in order and stops at the limit.
        if (!appQuery.query.constraints.empty()) {
            EXPECT_TRUE(narrowsEveryClassScan(lines)) << appQuery.name << ":\n" << text;
        }
        if (planned.trigramIndex) {
            EXPECT_NE(text.find(planned.trigramIndex), std::string::npos) << "the trigram index:\n" << text;
        }
        if (planned.alsoInTrigramIndex) {
            EXPECT_NE(conditionOf(lines, planned.trigramIndex).find(planned.alsoInTrigramIndex), std::string::npos)
                << appQuery.name << ":\n" << text;
        }
    }
}

namespace {

// Entries waiting in the pending list of the Event class's searched index.
std::int64_t pendingSearchEntries(PostgresStorage& storage)
{
    auto pending = storage.pool().use([](PostgresConnection& pg) -> base::Result<PgRows> {
        if (auto done = pg.execute("CREATE EXTENSION IF NOT EXISTS pgstattuple"); !done)
            return done.error();
        return pg.query("SELECT pending_tuples FROM pgstatginindex('\"class_Event_search_text_location\"')");
    });
    EXPECT_TRUE(pending) << pending.error().message;
    return pending ? pending->integer(0, 0) : -1;
}

void createEvents(PostgresStorage& storage, int first, int count)
{
    AccessRights rights;
    rights.publicRead = true;
    for (int i = first; i < first + count; ++i)
        ASSERT_TRUE(storage.records().create("Event", eventFields(i), rights));
}

}

// A GIN index's pending list is read whole by every search until a vacuum merges it: new
// records go straight into the searched index instead, and after a move of a store (which
// loads through the pending list, merged in large batches) again.
TEST(PostgresQueryPlanTest, NewRecordsGoStraightIntoTheSearchedIndex)
{
    auto storage = PostgresStorage::open(testsupport::PostgresServer::shared().createDatabase());
    ASSERT_TRUE(storage) << storage.error().message;
    ASSERT_TRUE((*storage)->migrate());
    createEvents(**storage, 0, 200);
    EXPECT_EQ(pendingSearchEntries(**storage), 0);

    PostgresImport import(**storage);
    ASSERT_TRUE(import.start());
    createEvents(**storage, 200, 200);
    EXPECT_GT(pendingSearchEntries(**storage), 0) << "the load goes through the pending list";
    ASSERT_TRUE(import.finish());
    EXPECT_EQ(pendingSearchEntries(**storage), 0);
    createEvents(**storage, 400, 200);
    EXPECT_EQ(pendingSearchEntries(**storage), 0);
}

namespace {

// `value` as an SQL literal, for EXPLAIN EXECUTE.
std::string literal(const SqlValue& value)
{
    struct Visitor {
        std::string operator()(std::nullptr_t) const { return "NULL"; }
        std::string operator()(const std::string& text) const
        {
            std::string quoted = "'";
            for (char c : text)
                quoted += c == '\'' ? std::string("''") : std::string(1, c);
            return quoted + "'";
        }
        std::string operator()(double number) const { return std::to_string(number); }
        std::string operator()(std::int64_t integer) const { return std::to_string(integer); }
    };
    return std::visit(Visitor{}, value);
}

}

// A text of one or two characters has no trigrams: the trigram index would read all its
// entries for it. The service's prepared statements run on generic plans, made without
// the text, so the search must be written for a short text so that no plan can pick that
// index; the search form's category narrows the rows instead.
TEST(PostgresQueryPlanTest, AShortSubstringIsNeverLookedUpInTheTrigramIndex)
{
    auto storage = PostgresStorage::open(testsupport::PostgresServer::shared().createDatabase());
    ASSERT_TRUE(storage) << storage.error().message;
    ASSERT_TRUE((*storage)->migrate());
    createEvents(**storage, 0, 1000);
    ASSERT_TRUE((*storage)->prepareToServe());
    Date from(std::chrono::milliseconds(1'800'000'000'000LL));
    for (std::string place : {"To", "4"}) {
        QueryDescription search{"Event", {{"category", ConstraintOp::equals, std::string("Arts")},
                                             {"location", ConstraintOp::containsText, place},
                                             {"date", ConstraintOp::atLeast, from}}, {"date"}, std::nullopt, 0};
        auto compiled = RecordQuerySql::compile(search, std::string("user7"), postgresRecordDialect);
        std::string arguments;
        for (const auto& value : compiled.values)
            arguments += (arguments.empty() ? "" : ", ") + literal(value);
        auto plan = (*storage)->pool().use([&](PostgresConnection& pg) -> base::Result<PgRows> {
            if (auto done = pg.execute("SET enable_seqscan = off; SET enable_indexscan = off;"
                                       " SET plan_cache_mode = force_generic_plan; PREPARE short_search AS "
                    + compiled.text);
                !done)
                return done.error();
            auto explained = pg.query("EXPLAIN EXECUTE short_search(" + arguments + ")");
            (void)pg.execute("DEALLOCATE short_search; RESET ALL");
            return explained;
        });
        ASSERT_TRUE(plan) << plan.error().message;
        std::string text;
        for (int row = 0; row < plan->count(); ++row)
            text += plan->text(row, 0) + "\n";
        EXPECT_EQ(text.find("class_Event_search_text_location"), std::string::npos) << text;
        EXPECT_NE(text.find("text_category"), std::string::npos) << text;
    }
}

TEST(PostgresQueryPlanTest, TheSchemaStepsRunOnceAndInstancesStartingTogetherWaitForEachOther)
{
    auto url = testsupport::PostgresServer::shared().createDatabase();
    std::vector<std::unique_ptr<PostgresStorage>> instances;
    for (int i = 0; i < 3; ++i) {
        auto opened = PostgresStorage::open(url);
        ASSERT_TRUE(opened) << opened.error().message;
        instances.push_back(std::move(*opened));
    }
    std::vector<std::thread> starting;
    std::vector<base::Result<void>> migrated(instances.size(), base::Result<void>{});
    for (std::size_t i = 0; i < instances.size(); ++i)
        starting.emplace_back([&, i] { migrated[i] = instances[i]->migrate(); });
    for (auto& thread : starting)
        thread.join();
    for (const auto& result : migrated)
        EXPECT_TRUE(result) << result.error().message;
    auto steps = instances[0]->pool().use([](PostgresConnection& pg) {
        return pg.query("SELECT count(*), count(DISTINCT id) FROM schema_migration");
    });
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->integer(0, 0), static_cast<std::int64_t>(postgresSchemaSteps().steps().size()));
    EXPECT_EQ(steps->integer(0, 1), steps->integer(0, 0));
    EXPECT_TRUE(instances[2]->migrate()) << "a store already migrated starts as it is";
}
