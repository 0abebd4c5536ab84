#pragma once

// QueryDescription: what a query asks of one class, as it travels in the body of
// POST /classes/{class}/query and POST /users/query (docs/api.md, "Queries").
//
//   {"where": [{"key": "category", "op": "equals", "value": "Arts"}],
//    "order": ["date"], "limit": 100, "skip": 0}
//
// The class name travels in the path, not in the body. Decoding checks every key,
// operator and value and answers a base::Error ("invalid_query", "invalid_key",
// "invalid_value", "invalid_date") with a message fit for people.

#include "base/Result.h"
#include "store/common/FieldValue.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace store {

enum class ConstraintOp { equals, atLeast, containsText };

struct Constraint {
    std::string key;
    ConstraintOp op = ConstraintOp::equals;
    FieldValue value;

    friend bool operator==(const Constraint&, const Constraint&) = default;
};

struct QueryDescription {
    static constexpr int defaultLimit = 100;
    static constexpr int maximumLimit = 1000;
    // Past this a skip would only make the database walk rows it then drops.
    static constexpr int maximumSkip = 1'000'000'000;

    std::string className;
    std::vector<Constraint> constraints;
    std::vector<std::string> order;    // keys, ascending, most significant first
    std::optional<int> limit;          // absent: defaultLimit
    int skip = 0;

    int effectiveLimit() const { return limit.value_or(defaultLimit); }

    friend bool operator==(const QueryDescription&, const QueryDescription&) = default;
};

const char* opName(ConstraintOp op);

nlohmann::json queryToJson(const QueryDescription& query);
// queryToJson(query)'s JSON text appended to `out`, without building a tree.
void appendQueryJson(std::string& out, const QueryDescription& query);

// `className` comes from the request path and is checked too. containsText needs a text
// value, atLeast a number, a date or a text (booleans and files have no order); limit
// must lie in 1..maximumLimit and skip in 0..maximumSkip. Members other than "where",
// "order", "limit" and "skip" are refused. Every error is "invalid_query" but a bad key
// ("invalid_key") or a bad value ("invalid_value", "invalid_date").
base::Result<QueryDescription> queryFromJson(const std::string& className, const nlohmann::json& json);

}
