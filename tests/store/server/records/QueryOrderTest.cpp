// The order of an answer, down to its ties, is the store's and not the database's: texts
// by their bytes, records without the field first, a field of several kinds ordered by
// its numeric kinds (numbers, booleans as 0 and 1, dates in milliseconds) and then its
// texts, equal values in creation order. Every engine answers the same.

#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using testsupport::StoreCaller;
using testsupport::StoreServer;

class QueryOrderTest : public testsupport::OnEveryEngine {};

TEST_P(QueryOrderTest, AFieldOfSeveralKindsAndTextsOfAnyCaseOrderTheSameOnEveryEngine)
{
    StoreServer store{onThisEngine()};
    StoreCaller caller(store);
    struct Case {
        const char* name;
        std::vector<nlohmann::json> values; // in creation order; null: the field is absent
        std::vector<int> expected;          // creation indexes, in answer order
    };
    nlohmann::json three = {{"__type", "Date"}, {"iso", "1970-01-01T00:00:00.003Z"}};
    for (const auto& entry : std::vector<Case>{
             {"kinds", {5, "b", true, three, "a", 2.5, false, nullptr}, {7, 4, 1, 6, 2, 5, 3, 0}},
             {"texts by bytes", {"b", "B", "a", "\xc3\xa0", "A", "aa", "ab"}, {4, 1, 2, 5, 6, 0, 3}},
             {"ties in creation order", {2, 1, 2, 1, 2}, {1, 3, 0, 2, 4}},
         }) {
        SCOPED_TRACE(entry.name);
        std::string className = std::string("Order") + std::to_string(entry.values.size()) + entry.name[0];
        std::vector<std::string> ids;
        for (const auto& value : entry.values) {
            nlohmann::json fields = {{"other", 1}};
            if (!value.is_null())
                fields["v"] = value;
            auto created = caller.create(className, fields);
            ASSERT_EQ(created.status, 201) << created.body;
            ids.push_back(created.json()["objectId"]);
        }
        std::vector<std::string> expected;
        for (int index : entry.expected)
            expected.push_back(ids[index]);
        EXPECT_EQ(testsupport::objectIds(caller.query(className, {}, {"v"})), expected);
        // With a limit and a skip, a page is a slice of the same order.
        auto page = caller.http().post("/classes/" + className + "/query", R"({"order": ["v"], "limit": 2, "skip": 1})");
        EXPECT_EQ(testsupport::objectIds(page), std::vector<std::string>(expected.begin() + 1, expected.begin() + 3));
    }
}

namespace {

// The records of `className` in the order ["v", "objectId"], fetched `pageSize` at a time,
// each page after the last record of the one before; `between` runs after each full page
// with the ids answered so far.
std::vector<std::string> pagedByPosition(StoreCaller& caller, const std::string& className, int pageSize,
    const std::function<void(const std::vector<std::string>& seen)>& between = {})
{
    std::vector<std::string> ids;
    nlohmann::json after;
    for (int page = 0; page < 100; ++page) {
        nlohmann::json body = {{"order", {"v", "objectId"}}, {"limit", pageSize}};
        if (!after.is_null())
            body["after"] = after;
        auto answer = caller.http().post("/classes/" + className + "/query", body.dump());
        EXPECT_EQ(answer.status, 200) << answer.body;
        auto results = answer.json()["results"];
        for (const auto& record : results)
            ids.push_back(record["objectId"]);
        if (results.size() < std::size_t(pageSize))
            return ids;
        const auto& last = results.back();
        after = {last["fields"].contains("v") ? last["fields"]["v"] : nlohmann::json(), last["objectId"]};
        if (between)
            between(ids);
    }
    ADD_FAILURE() << "the pages never ended";
    return ids;
}

std::vector<std::string> createAll(StoreCaller& caller, const std::string& className,
    const std::vector<nlohmann::json>& values)
{
    std::vector<std::string> ids;
    for (const auto& value : values) {
        nlohmann::json fields = {{"other", 1}};
        if (!value.is_null())
            fields["v"] = value;
        auto created = caller.create(className, fields);
        EXPECT_EQ(created.status, 201) << created.body;
        ids.push_back(created.json()["objectId"]);
    }
    return ids;
}

}

TEST_P(QueryOrderTest, PagesAfterTheLastRecordSeenWalkTheWholeOrderOnceWhateverKindsAndTiesItHolds)
{
    StoreServer store{onThisEngine()};
    StoreCaller caller(store);
    nlohmann::json three = {{"__type", "Date"}, {"iso", "1970-01-01T00:00:00.003Z"}};
    // Ties of each kind and of missing values, which only the objectId tells apart.
    createAll(caller, "Paged",
        {5, "b", true, three, "a", 2.5, false, nullptr, "a", 5, nullptr, true, three, "b", 2.5, nullptr, "a"});
    auto whole = testsupport::objectIds(caller.query("Paged", {}, {"v", "objectId"}));
    ASSERT_EQ(whole.size(), 17u);
    for (int pageSize : {1, 2, 3, 5, 17, 20}) {
        SCOPED_TRACE(pageSize);
        EXPECT_EQ(pagedByPosition(caller, "Paged", pageSize), whole);
    }
}

TEST_P(QueryOrderTest, PagesByPositionNeitherRepeatNorSkipARecordWhileAnotherClientDeletesAndAdds)
{
    StoreServer store{onThisEngine()};
    StoreCaller reader(store);
    auto writer = StoreCaller::signUp(store, "writer");
    std::vector<nlohmann::json> values;
    for (int i = 0; i < 30; ++i)
        values.push_back(i % 10); // ten values, three records each
    createAll(writer, "Moving", values);
    auto before = testsupport::objectIds(reader.query("Moving", {}, {"v", "objectId"}));
    auto has = [](const std::vector<std::string>& ids, const std::string& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    std::vector<std::string> deletedAhead, addedBehind;
    auto paged = pagedByPosition(reader, "Moving", 4, [&](const std::vector<std::string>& seen) {
        // The last record seen, the position itself, goes; so does the next one ahead. One
        // record lands before the position and one after everything.
        ASSERT_EQ(writer.remove("Moving", seen.back()).status, 200);
        for (const auto& id : before) {
            if (!has(seen, id) && !has(deletedAhead, id)) {
                ASSERT_EQ(writer.remove("Moving", id).status, 200);
                deletedAhead.push_back(id);
                break;
            }
        }
        createAll(writer, "Moving", {-1});
        addedBehind.push_back(createAll(writer, "Moving", {100 + int(seen.size())})[0]);
    });
    std::vector<std::string> expected;
    for (const auto& id : before)
        if (!has(deletedAhead, id))
            expected.push_back(id);
    expected.insert(expected.end(), addedBehind.begin(), addedBehind.end());
    EXPECT_EQ(paged, expected);
    EXPECT_EQ(std::set<std::string>(paged.begin(), paged.end()).size(), paged.size());
}

TEST_P(QueryOrderTest, AnInListMatchesEveryKindOfValueItHoldsAndPagesInTheQuerysOrder)
{
    StoreServer store{onThisEngine()};
    StoreCaller caller(store);
    nlohmann::json three = {{"__type", "Date"}, {"iso", "1970-01-01T00:00:00.003Z"}};
    auto ids = createAll(caller, "Listed", {5, "b", true, three, "a", 2.5, false, nullptr, "a"});
    auto in = [&](const nlohmann::json& list, const nlohmann::json& after = nullptr) {
        nlohmann::json body = {{"where", {{{"key", "v"}, {"op", "in"}, {"value", list}}}}, {"order", {"v", "objectId"}}};
        if (!after.is_null())
            body["after"] = after;
        auto answer = caller.http().post("/classes/Listed/query", body.dump());
        EXPECT_EQ(answer.status, 200) << answer.body;
        return testsupport::objectIds(answer);
    };
    // The two "a" records tie on the value; their objectIds order them.
    auto as = std::minmax(ids[4], ids[8]);
    EXPECT_EQ(in({"a", 5, three, true, "none", 7}),
        (std::vector<std::string>{as.first, as.second, ids[2], ids[3], ids[0]}));
    EXPECT_EQ(in({false}), std::vector<std::string>{ids[6]});
    EXPECT_TRUE(in({"c", 9}).empty());
    EXPECT_EQ(in({"a", 5, "b"}, {"a", as.second}), (std::vector<std::string>{ids[1], ids[0]}));

    auto byId = caller.http().post("/classes/Listed/query",
        nlohmann::json({{"where", {{{"key", "objectId"}, {"op", "in"}, {"value", {ids[0], ids[4], "unknown", 3}}}}},
                           {"order", {"v", "objectId"}}})
            .dump());
    EXPECT_EQ(testsupport::objectIds(byId), (std::vector<std::string>{ids[4], ids[0]}));
}

TEST_P(QueryOrderTest, APositionAndALowerBoundOnTheOrderedFieldBothHoldWhicheverIsFurther)
{
    StoreServer store{onThisEngine()};
    StoreCaller caller(store);
    // Numbers 0 to 9, and dates that sort among them (milliseconds 4 and 7) but are not
    // numbers, so that a bound on the numbers keeps them out.
    auto at = [](int milliseconds) {
        return nlohmann::json{{"__type", "Date"}, {"iso", "1970-01-01T00:00:00.00" + std::to_string(milliseconds) + "Z"}};
    };
    auto numbers = createAll(caller, "Bounded", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    createAll(caller, "Bounded", {at(4), at(7)});
    auto datesOnly = createAll(caller, "BoundedDates", {at(1), at(2), at(3), at(5), at(6), at(8)});
    auto after = [&](const std::string& className, const nlohmann::json& bound, const nlohmann::json& position) {
        nlohmann::json body = {{"where", {testsupport::atLeast("v", bound)}}, {"order", {"v", "objectId"}},
            {"after", position}};
        auto answer = caller.http().post("/classes/" + className + "/query", body.dump());
        EXPECT_EQ(answer.status, 200) << answer.body;
        return testsupport::objectIds(answer);
    };
    struct Case {
        const char* name;
        std::string className;
        nlohmann::json bound;
        nlohmann::json position;
        std::vector<std::string> expected;
    };
    for (const auto& entry : std::vector<Case>{
             {"the position before the bound", "Bounded", 5, {2, numbers[2]}, {numbers[5], numbers[6], numbers[7], numbers[8], numbers[9]}},
             {"the position past the bound", "Bounded", 5, {7, numbers[7]}, {numbers[8], numbers[9]}},
             {"the position on the bound", "Bounded", 5, {5, numbers[5]}, {numbers[6], numbers[7], numbers[8], numbers[9]}},
             {"dates past the position, but no numbers", "Bounded", 3, {3, numbers[3]},
                 {numbers[4], numbers[5], numbers[6], numbers[7], numbers[8], numbers[9]}},
             {"a field of dates alone, the position past", "BoundedDates", at(2), {at(5), datesOnly[3]}, {datesOnly[4], datesOnly[5]}},
             {"a field of dates alone, the position before", "BoundedDates", at(5), {at(2), datesOnly[1]},
                 {datesOnly[3], datesOnly[4], datesOnly[5]}},
         }) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(after(entry.className, entry.bound, entry.position), entry.expected);
    }
}

ZELVIO_ON_EVERY_ENGINE(QueryOrderTest);
