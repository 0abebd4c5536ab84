#pragma once

// QueryDescription: what a query asks of one class, as it travels in the body of
// POST /classes/{class}/query and POST /users/query (docs/api.md, "Queries").
//
//   {"where": [{"key": "category", "op": "equals", "value": "Arts"}],
//    "order": ["date"], "limit": 100, "skip": 0}
//
// A list that must stay one consistent answer while records come and go pages by the
// position of the last record it has, not by skip: the order ends with "objectId" (no two
// records tie) and "after" holds that record's value of each order key, null where it
// lacks one; the next page is the records past it.
//
//   {"where": [{"key": "objectId", "op": "in", "value": ["k3J9...", "p0Lm..."]}],
//    "order": ["date", "objectId"], "after": [{"__type": "Date", "iso": "..."}, "k3J9..."]}
//
// The class name travels in the path, not in the body. Decoding checks every key,
// operator and value and answers a base::Error ("invalid_query", "invalid_key",
// "invalid_value", "invalid_date") with a message fit for people.

#include "base/Result.h"
#include "store/common/FieldValue.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace store {

enum class ConstraintOp { equals, atLeast, containsText, in };

struct Constraint {
    std::string key;
    ConstraintOp op = ConstraintOp::equals;
    FieldValue value;               // every op but `in`
    std::vector<FieldValue> values = {}; // `in`: the field equals one of these

    friend bool operator==(const Constraint&, const Constraint&) = default;
};

struct QueryDescription {
    static constexpr int defaultLimit = 100;
    static constexpr int maximumLimit = 1000;
    // Past this a skip would only make the database walk rows it then drops.
    static constexpr int maximumSkip = 1'000'000'000;
    // An `in` list: every id a person's list links to, well inside the 1 MiB body.
    static constexpr std::size_t maximumInValues = 10'000;

    std::string className;
    std::vector<Constraint> constraints;
    std::vector<std::string> order;    // keys, ascending, most significant first
    std::optional<int> limit;          // absent: defaultLimit
    int skip = 0;
    // The position to continue after: one value per `order` key (absent where the last
    // record seen lacks it); empty: from the first record. Only with "objectId" last.
    std::vector<std::optional<FieldValue>> after = {};

    int effectiveLimit() const { return limit.value_or(defaultLimit); }

    friend bool operator==(const QueryDescription&, const QueryDescription&) = default;
};

const char* opName(ConstraintOp op);

nlohmann::json queryToJson(const QueryDescription& query);
// queryToJson(query)'s JSON text appended to `out`, without building a tree.
void appendQueryJson(std::string& out, const QueryDescription& query);

// `className` comes from the request path and is checked too. containsText needs a text
// value, atLeast a number, a date or a text (booleans and files have no order), `in` a
// list of 1..maximumInValues values; limit must lie in 1..maximumLimit and skip in
// 0..maximumSkip. "after" needs an order ending in "objectId", one value or null per order
// key, a text for "objectId" and a date for "createdAt" and "updatedAt". Members other
// than "where", "order", "limit", "skip" and "after" are refused. Every error is "invalid_query" but a bad key
// ("invalid_key") or a bad value ("invalid_value", "invalid_date").
base::Result<QueryDescription> queryFromJson(const std::string& className, const nlohmann::json& json);

}
