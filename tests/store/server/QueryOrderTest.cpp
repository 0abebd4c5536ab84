// The order of an answer, down to its ties, is the store's and not the database's: texts
// by their bytes, records without the field first, a field of several kinds ordered by
// its numeric kinds (numbers, booleans as 0 and 1, dates in milliseconds) and then its
// texts, equal values in creation order. Every engine answers the same.

#include "support/StoreCaller.h"
#include "support/StoreServer.h"

#include <gtest/gtest.h>

using testsupport::StoreCaller;
using testsupport::StoreServer;

TEST(QueryOrderTest, AFieldOfSeveralKindsAndTextsOfAnyCaseOrderTheSameOnEveryEngine)
{
    StoreServer store;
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
