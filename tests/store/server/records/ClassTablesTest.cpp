// The class tables grow with the records written: a new class's table and its columns are
// made by the first writes that need them, however many come at once.

#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreRows.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class ClassTablesTest : public testsupport::OnEveryEngine {
};

}

// The declared classes' indexes are made at each start where they are missing, so that a
// field the app's queries come to need is indexed by declaring it alone.
TEST_P(ClassTablesTest, ADeclaredIndexMissingFromAStoreIsMadeAtItsNextStart)
{
    testsupport::StoreServer store(onThisEngine());
    const std::string index = "class_Event_by_text_userId_date_date";
    const std::string lookUp = store.storage().empty()
        ? "SELECT name FROM sqlite_master WHERE type = 'index' AND name = '" + index + "'"
        : "SELECT relname FROM pg_class WHERE relkind = 'i' AND relname = '" + index + "'";
    store.stop();
    ASSERT_EQ(testsupport::rowsOf(store, lookUp), 1);
    testsupport::rowsOf(store, "DROP INDEX \"" + index + "\"");
    ASSERT_EQ(testsupport::rowsOf(store, lookUp), 0);
    store.start();
    store.stop();
    EXPECT_EQ(testsupport::rowsOf(store, lookUp), 1);
}

// The first records of a new class, written at once (on SQLite in shared commit groups; on
// PostgreSQL side by side): each adds the columns it needs, and a column another write
// already added is no clash.
TEST_P(ClassTablesTest, ConcurrentFirstRecordsOfNewClassesAllLand)
{
    testsupport::StoreServer store(onThisEngine());
    constexpr int classes = 8;
    constexpr int writers = 24;
    std::atomic<int> created{0};
    for (int round = 0; round < classes; ++round) {
        std::string className = "Fresh" + std::to_string(round);
        std::vector<std::thread> threads;
        for (int i = 0; i < writers; ++i)
            threads.emplace_back([&, i] {
                testsupport::StoreCaller caller(store);
                auto answer = caller.create(className,
                    {{"title", "record " + std::to_string(i)}, {"rank", i}, {"description", "d"}, {"open", true}},
                    nlohmann::json{{"*", {{"read", true}}}});
                if (answer.status == 201)
                    ++created;
                else
                    ADD_FAILURE() << className << ": " << answer.status << " " << answer.body;
            });
        for (auto& thread : threads)
            thread.join();
        testsupport::StoreCaller reader(store);
        EXPECT_EQ(testsupport::objectIds(reader.query(className, {}, {"rank"}, 100)).size(), std::size_t(writers));
    }
    EXPECT_EQ(created.load(), classes * writers);
}

ZELVIO_ON_EVERY_ENGINE(ClassTablesTest);
