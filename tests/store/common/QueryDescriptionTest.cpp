#include "store/common/QueryDescription.h"

#include "store/common/ValueCodec.h"

#include <gtest/gtest.h>

using namespace store;
using nlohmann::json;

TEST(QueryDescriptionTest, TheSearchQuerySurvivesTheRoundTrip)
{
    QueryDescription query;
    query.className = "Event";
    query.constraints = {
        {"category", ConstraintOp::equals, std::string("Arts")},
        {"location", ConstraintOp::containsText, std::string("Barcelona")},
        {"date", ConstraintOp::atLeast, *parseIsoDate("2026-12-21T00:00:00.000Z")},
        {"objectId", ConstraintOp::equals, std::string("k3J9")},
    };
    query.order = {"date"};
    json body = queryToJson(query);
    // Constraints keep their order in the array, so index 1 is the second one listed above.
    EXPECT_EQ(body["where"][1], json::parse(R"({"key": "location", "op": "containsText", "value": "Barcelona"})"));
    // An unset limit is left out of the body rather than written as a number; the default of 100
    // appears only when effectiveLimit() is asked.
    EXPECT_FALSE(body.contains("limit"));
    auto decoded = queryFromJson("Event", json::parse(body.dump()));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, query);
    EXPECT_EQ(decoded->effectiveLimit(), 100);
}

TEST(QueryDescriptionTest, AnEmptyBodyIsAQueryForEverything)
{
    auto decoded = queryFromJson("JoinEvent", json::object());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->constraints.empty());
    EXPECT_EQ(decoded->skip, 0);
    // 1000 is the largest limit accepted; the table of bad queries below has 1001 refused.
    auto limited = queryFromJson("JoinEvent", json::parse(R"({"limit": 1000, "skip": 5})"));
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->effectiveLimit(), 1000);
    EXPECT_EQ(limited->skip, 5);
}

TEST(QueryDescriptionTest, BadQueriesAreRefusedWithAClearMessage)
{
    struct Case { const char* className; const char* body; const char* code; };
    const Case cases[] = {
        {"Event; DROP TABLE", "{}", "invalid_key"},
        {"Event", "[]", "invalid_query"},
        {"Event", R"({"where": {"key": "a"}})", "invalid_query"},
        {"Event", R"({"where": [{"key": "a", "op": "like", "value": "x"}]})", "invalid_query"},
        {"Event", R"({"where": [{"key": "a", "op": "equals"}]})", "invalid_query"},
        {"Event", R"({"where": [{"key": "a'--", "op": "equals", "value": 1}]})", "invalid_key"},
        {"Event", R"({"where": [{"key": "a", "op": "containsText", "value": 3}]})", "invalid_query"},
        {"Event", R"({"where": [{"key": "a", "op": "atLeast", "value": {"__type": "Date", "iso": "x"}}]})", "invalid_date"},
        {"Event", R"({"where": [{"key": "a", "op": "equals", "value": null}]})", "invalid_value"},
        {"Event", R"({"order": ["date desc"]})", "invalid_key"},
        {"Event", R"({"order": "date"})", "invalid_query"},
        {"Event", R"({"limit": 1001})", "invalid_query"},
        {"Event", R"({"limit": 0})", "invalid_query"},
        {"Event", R"({"limit": 2.5})", "invalid_query"},
        {"Event", R"({"skip": -1})", "invalid_query"},
        {"Event", R"({"select": ["title"]})", "invalid_query"},
        {"Event", R"({"where": [{"key": "a", "op": "in", "value": 1}]})", "invalid_query"},
        {"Event", R"({"where": [{"key": "a", "op": "in", "value": []}]})", "invalid_query"},
        {"Event", R"({"where": [{"key": "a", "op": "in", "value": [1, null]}]})", "invalid_value"},
        {"Event", R"({"order": ["date"], "after": [1]})", "invalid_query"},
        {"Event", R"({"after": ["k3J9"]})", "invalid_query"},
        {"Event", R"({"order": ["date", "objectId"], "after": "k3J9"})", "invalid_query"},
        {"Event", R"({"order": ["date", "objectId"], "after": [1, "k3J9", 2]})", "invalid_query"},
        {"Event", R"({"order": ["objectId"], "after": [null]})", "invalid_query"},
        {"Event", R"({"order": ["updatedAt", "objectId"], "after": [5, "k3J9"]})", "invalid_query"},
        {"Event", R"({"order": ["v", "objectId"], "after": [[1], "k3J9"]})", "invalid_value"},
    };
    for (const auto& c : cases) {
        auto decoded = queryFromJson(c.className, json::parse(c.body));
        ASSERT_FALSE(decoded) << c.body;
        EXPECT_EQ(decoded.error().reason, c.code) << c.body << ": " << decoded.error().message;
        EXPECT_FALSE(decoded.error().message.empty());
    }
}

namespace {

QueryDescription withPosition(QueryDescription query, std::vector<std::optional<FieldValue>> after)
{
    query.after = std::move(after);
    return query;
}

}

TEST(QueryDescriptionTest, AnInListAndAPositionSurviveTheRoundTrip)
{
    auto decoded = queryFromJson("Event", json::parse(R"({
        "where": [{"key": "objectId", "op": "in", "value": ["k3J9", "p0Lm"]},
                  {"key": "seats", "op": "in", "value": [3, "many", false]}],
        "order": ["date", "title", "objectId"],
        "after": [{"__type": "Date", "iso": "2026-12-21T18:30:00.000Z"}, null, "k3J9"]})"));
    ASSERT_TRUE(decoded) << decoded.error().message;
    ASSERT_EQ(decoded->constraints.size(), 2u);
    EXPECT_EQ(decoded->constraints[0].op, ConstraintOp::in);
    EXPECT_EQ(decoded->constraints[0].values, (std::vector<FieldValue>{std::string("k3J9"), std::string("p0Lm")}));
    EXPECT_EQ(decoded->constraints[1].values, (std::vector<FieldValue>{3.0, std::string("many"), false}));
    EXPECT_EQ(decoded->after, (std::vector<std::optional<FieldValue>>{
                                  *parseIsoDate("2026-12-21T18:30:00.000Z"), std::nullopt, std::string("k3J9")}));
    auto again = queryFromJson("Event", queryToJson(*decoded));
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(*again, *decoded);
}

TEST(QueryDescriptionTest, TheWrittenTextReadsAsTheDumpedTreeOfEveryQuery)
{
    auto query = [](std::vector<Constraint> constraints, std::vector<std::string> order = {},
                     std::optional<int> limit = std::nullopt, int skip = 0) {
        return QueryDescription{"Event", std::move(constraints), std::move(order), limit, skip};
    };
    const QueryDescription queries[] = {
        query({}),
        query({{"objectId", ConstraintOp::equals, std::string("k3J9")}}),
        query({{"title", ConstraintOp::equals, std::string("\"Quoted\" \\ back\\slash\n\ttab \x01 \x1f end")},
               {"place", ConstraintOp::containsText, std::string("Plaça Major, L'Hospitalet — 東京")},
               {"broken", ConstraintOp::equals, std::string("caf\xC3\x28 \xFF")}},
              {"date", "title"}, 1000, 20),
        query({{"seats", ConstraintOp::atLeast, 120.0}, {"ratio", ConstraintOp::atLeast, -0.1},
               {"tiny", ConstraintOp::equals, 5e-324}, {"huge", ConstraintOp::equals, 1.7976931348623157e308},
               {"third", ConstraintOp::equals, 1.0 / 3}, {"zero", ConstraintOp::equals, -0.0}},
              {}, 1),
        query({{"isPrivate", ConstraintOp::equals, false}, {"open", ConstraintOp::equals, true},
               {"date", ConstraintOp::atLeast, *parseIsoDate("1969-12-31T23:59:59.999Z")},
               {"image", ConstraintOp::equals, FileReference{"a \"b\".jpg", "f0"}}}),
        withPosition(query({{"objectId", ConstraintOp::in, {}, {std::string("k3J9"), std::string("p\"0")}},
                               {"n", ConstraintOp::in, {}, {2.5, true, *parseIsoDate("2026-12-21T18:30:00.000Z")}}},
                         {"date", "title", "objectId"}, 50),
            {*parseIsoDate("2026-12-21T18:30:00.000Z"), std::nullopt, std::string("k3J9")}),
    };
    for (const auto& described : queries) {
        std::string text = "prefix ";
        appendQueryJson(text, described);
        ASSERT_EQ(text.rfind("prefix ", 0), 0u);
        auto written = json::parse(text.substr(7), nullptr, false);
        ASSERT_FALSE(written.is_discarded()) << text;
        // What a dump of the tree sends: bytes that are not UTF-8 replaced the same way.
        auto dumped = queryToJson(described).dump(-1, ' ', false, json::error_handler_t::replace);
        EXPECT_EQ(written, json::parse(dumped)) << text << "\n" << dumped;
    }
}
