/*
 * Carries a query between its struct and its JSON form. Reading goes through queryFromJson, which
 * hands each part to its own small reader; a reader returns the checked value or an Error, and the
 * first error ends the reading. The position in "after" is checked against the order, so the order
 * is read before it. Writing has two routes, queryToJson for a json tree and appendQueryJson for
 * text built in place, and a change to the wire form must reach both as well as the readers. The
 * class name is not part of the JSON and is passed in beside it.
 */
#include "store/common/QueryDescription.h"

#include "store/common/Names.h"
#include "store/common/ValueCodec.h"

namespace store {

namespace {

using nlohmann::json;

base::Error invalidQuery(std::string message) { return {base::ErrorCode::invalidArgument, "invalid_query", std::move(message)}; }

// Matches the exact spelling, so "Equals" is unknown. The words must stay the same as those opName
// writes, or a written query could not be read back.
std::optional<ConstraintOp> opFromName(const std::string& name)
{
    if (name == "equals")
        return ConstraintOp::equals;
    if (name == "atLeast")
        return ConstraintOp::atLeast;
    if (name == "containsText")
        return ConstraintOp::containsText;
    if (name == "in")
        return ConstraintOp::in;
    return std::nullopt;
}

base::Error invalidQueryKey(const std::string& key)
{
    return {base::ErrorCode::invalidArgument, "invalid_key", "The query key \"" + key + "\" is not a valid name."};
}

// Whether atLeast can compare `value`: booleans and files have no order.
bool isOrdered(const FieldValue& value)
{
    return std::holds_alternative<double>(value) || std::holds_alternative<std::string>(value)
        || std::holds_alternative<Date>(value);
}

// Reads the list of an in constraint. One value that cannot be decoded refuses the whole list, and
// values of different kinds may stand side by side, since nothing here compares them.
base::Result<Constraint> inConstraintFromJson(const std::string& key, const json& list)
{
    if (!list.is_array() || list.empty() || list.size() > QueryDescription::maximumInValues)
        return invalidQuery("The constraint in on \"" + key + "\" needs a list of 1 to "
                            + std::to_string(QueryDescription::maximumInValues) + " values.");
    // The single value stays at its default, an empty text; for in, both writers take `values`
    // instead.
    Constraint constraint{key, ConstraintOp::in, {}, {}};
    constraint.values.reserve(list.size());
    for (const auto& entry : list) {
        auto decoded = valueFromJson(entry, key);
        if (!decoded)
            return decoded.error();
        constraint.values.push_back(std::move(*decoded));
    }
    return constraint;
}

base::Result<Constraint> constraintFromJson(const json& entry)
{
    if (!entry.is_object())
        return invalidQuery("Each constraint of \"where\" must be an object with \"key\", \"op\" and \"value\".");
    auto key = entry.find("key");
    auto op = entry.find("op");
    auto value = entry.find("value");
    // Each iterator is compared with end() before it is used. Of "value" just the presence is
    // asked here, because what it may hold depends on the operator.
    if (key == entry.end() || !key->is_string() || op == entry.end() || !op->is_string() || value == entry.end())
        return invalidQuery("Each constraint of \"where\" needs a \"key\" text, an \"op\" text and a \"value\".");
    const auto& keyText = key->get_ref<const std::string&>();
    if (!isValidQueryKey(keyText))
        return invalidQueryKey(keyText);
    auto kind = opFromName(op->get<std::string>());
    if (!kind)
        return invalidQuery("The constraint \"" + op->get<std::string>() +
                            "\" is unknown; use equals, atLeast, containsText or in.");
    if (*kind == ConstraintOp::in)
        return inConstraintFromJson(keyText, *value);
    auto decoded = valueFromJson(*value, keyText);
    if (!decoded)
        return decoded.error();
    // The operator's demands are tested on the decoded value, where text, number and date are
    // already told apart. equals has no such test and takes whichever kind was decoded.
    if (*kind == ConstraintOp::containsText && !std::holds_alternative<std::string>(*decoded))
        return invalidQuery("The constraint containsText on \"" + keyText + "\" needs a text value.");
    if (*kind == ConstraintOp::atLeast && !isOrdered(*decoded))
        return invalidQuery("The constraint atLeast on \"" + keyText + "\" needs a number, a date or a text.");
    return Constraint{keyText, *kind, std::move(*decoded)};
}

base::Result<std::vector<Constraint>> constraintsFromJson(const json& where)
{
    std::vector<Constraint> constraints;
    if (where.is_null())
        return constraints;
    if (!where.is_array())
        return invalidQuery("The query's \"where\" must be a list of constraints.");
    for (const auto& entry : where) {
        auto constraint = constraintFromJson(entry);
        if (!constraint)
            return constraint.error();
        constraints.push_back(std::move(*constraint));
    }
    return constraints;
}

base::Result<std::vector<std::string>> orderFromJson(const json& order)
{
    std::vector<std::string> keys;
    if (order.is_null())
        return keys;
    if (!order.is_array())
        return invalidQuery("The query's \"order\" must be a list of keys.");
    for (const auto& key : order) {
        if (!key.is_string())
            return invalidQuery("The query's \"order\" must be a list of keys.");
        if (!isValidQueryKey(key.get_ref<const std::string&>()))
            return invalidQueryKey(key.get<std::string>());
        keys.push_back(key.get<std::string>());
    }
    return keys;
}

base::Result<std::optional<int>> limitFromJson(const json& limit)
{
    if (limit.is_null())
        return std::optional<int>();
    // The range is tested on a long long, before the narrowing to int: 4294967297 would otherwise
    // pass as 1. 20.0 is refused too, since the library keeps it as a floating-point number. The
    // message spells the maximum out, so it has to change with maximumLimit.
    if (!limit.is_number_integer() || limit.get<long long>() < 1 ||
        limit.get<long long>() > QueryDescription::maximumLimit)
        return invalidQuery("The query's \"limit\" must be a whole number from 1 to 1000.");
    return std::optional<int>(limit.get<int>());
}

// The member `name` of `object` by reference (a query's parts are never copied), or null.
const json& memberOrNull(const json& object, const char* name)
{
    // Static because a reference to it is returned and must outlive the call. A missing member and
    // an explicit null look the same to the readers, so "limit": null means no limit.
    static const json absent;
    auto found = object.find(name);
    return found == object.end() ? absent : *found;
}

// What a position in the order must hold for a key every record has: objectId a text,
// createdAt and updatedAt a date. None for the record's own fields.
std::optional<base::Error> storeKeyMismatch(const std::string& key, const json& value)
{
    if (key == "objectId" && !value.is_string())
        return invalidQuery("The query's \"after\" needs the last record's objectId as a text.");
    bool isDate = value.is_object() && value.value("__type", "") == "Date";
    // These keys refuse null as well, so the empty places accepted in afterFromJson can stand just
    // for the record's own fields.
    if ((key == "createdAt" || key == "updatedAt") && !isDate)
        return invalidQuery("The query's \"after\" needs a date for \"" + key + "\".");
    return std::nullopt;
}

// A position in the order: each value stands for the order key at its place, and only a
// unique last key ("objectId") makes it name one record.
base::Result<std::vector<std::optional<FieldValue>>> afterFromJson(const json& after,
    const std::vector<std::string>& order)
{
    std::vector<std::optional<FieldValue>> position;
    if (after.is_null())
        return position;
    if (order.empty() || order.back() != "objectId")
        return invalidQuery("A query with \"after\" must be ordered by \"objectId\" last, so that no two records tie.");
    // For the order ["date", "objectId"] this means exactly two values; an empty list is refused
    // too, because the order has at least one key by now.
    if (!after.is_array() || after.size() != order.size())
        return invalidQuery("The query's \"after\" must be a list of one value for each key of \"order\".");
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (auto mismatch = storeKeyMismatch(order[i], after[i]))
            return *mismatch;
        // Null keeps its place as an empty optional, so that position[i] still belongs to
        // order[i].
        if (after[i].is_null()) {
            position.emplace_back();
            continue;
        }
        auto decoded = valueFromJson(after[i], order[i]);
        if (!decoded)
            return decoded.error();
        // No record holds one, and PostgreSQL's parameters could not carry it.
        if (const auto* text = std::get_if<std::string>(&*decoded); text && text->find('\0') != std::string::npos)
            return base::Error{base::ErrorCode::invalidArgument, "invalid_value",
                "The query's \"after\" holds a text with a NUL character for \"" + order[i] + "\"."};
        position.emplace_back(std::move(*decoded));
    }
    return position;
}

void appendValuesJson(std::string& out, const std::vector<FieldValue>& values)
{
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        appendValueJson(out, values[i]);
    }
    out += ']';
}

base::Result<int> skipFromJson(const json& skip)
{
    // A missing skip has a plain value, 0, so unlike the limit it needs no optional.
    if (skip.is_null())
        return 0;
    if (!skip.is_number_integer() || skip.get<long long>() < 0 || skip.get<long long>() > QueryDescription::maximumSkip)
        return invalidQuery("The query's \"skip\" must be a whole number from 0 to 1000000000.");
    return skip.get<int>();
}

}

// The inverse of opFromName. The switch has no default, so compilers that check enum switches can
// point out an operator without a case; the last return is reached just by a value outside the
// enum.
const char* opName(ConstraintOp op)
{
    switch (op) {
    case ConstraintOp::equals: return "equals";
    case ConstraintOp::atLeast: return "atLeast";
    case ConstraintOp::containsText: return "containsText";
    case ConstraintOp::in: return "in";
    }
    return "equals";
}

json queryToJson(const QueryDescription& query)
{
    json where = json::array();
    for (const auto& constraint : query.constraints) {
        json value = json::array();
        if (constraint.op == ConstraintOp::in)
            for (const auto& each : constraint.values)
                value.push_back(valueToJson(each));
        else
            value = valueToJson(constraint.value);
        where.push_back({{"key", constraint.key}, {"op", opName(constraint.op)}, {"value", std::move(value)}});
    }
    json body = {{"where", std::move(where)}, {"order", query.order}, {"skip", query.skip}};
    if (query.limit)
        body["limit"] = *query.limit;
    // An empty position stands for no "after", as in afterFromJson, so the member is left off; an
    // empty list would be refused on reading.
    if (!query.after.empty()) {
        json after = json::array();
        for (const auto& value : query.after)
            after.push_back(value ? valueToJson(*value) : json());
        body["after"] = std::move(after);
    }
    return body;
}

// Adds the query as compact JSON to the end of `out`, keeping what is already there. Without
// constraints, ordered by objectId and with a limit of 20, it adds
// {"where":[],"order":["objectId"],"skip":0,"limit":20}. The punctuation is written by hand, so a
// new part has to bring its own leading comma.
void appendQueryJson(std::string& out, const QueryDescription& query)
{
    out += R"({"where":[)";
    for (std::size_t i = 0; i < query.constraints.size(); ++i) {
        const auto& constraint = query.constraints[i];
        out += i ? R"(,{"key":)" : R"({"key":)";
        appendJsonText(out, constraint.key);
        out += R"(,"op":")";
        // Written without escaping, which holds as long as opName returns plain words without
        // quotes or backslashes.
        out += opName(constraint.op);
        out += R"(","value":)";
        if (constraint.op == ConstraintOp::in)
            appendValuesJson(out, constraint.values);
        else
            appendValueJson(out, constraint.value);
        out += '}';
    }
    out += R"(],"order":[)";
    for (std::size_t i = 0; i < query.order.size(); ++i) {
        if (i)
            out += ',';
        appendJsonText(out, query.order[i]);
    }
    out += R"(],"skip":)";
    out += std::to_string(query.skip);
    if (query.limit) {
        out += R"(,"limit":)";
        out += std::to_string(*query.limit);
    }
    if (!query.after.empty()) {
        out += R"(,"after":[)";
        for (std::size_t i = 0; i < query.after.size(); ++i) {
            if (i)
                out += ',';
            if (query.after[i])
                appendValueJson(out, *query.after[i]);
            else
                out += "null";
        }
        out += ']';
    }
    out += '}';
}

base::Result<QueryDescription> queryFromJson(const std::string& className, const json& json)
{
    if (!isValidName(className))
        return base::Error{base::ErrorCode::invalidArgument, "invalid_key", "The class name \"" + className + "\" is not a valid name."};
    if (!json.is_object())
        return invalidQuery("The query must be a JSON object.");
    // An unknown member is an error and not skipped, so a misspelt "limt" cannot silently drop the
    // limit.
    for (const auto& [name, ignored] : json.items()) {
        if (name != "where" && name != "order" && name != "limit" && name != "skip" && name != "after")
            return invalidQuery("The query has the unknown part \"" + name + "\".");
    }
    auto constraints = constraintsFromJson(memberOrNull(json, "where"));
    if (!constraints)
        return constraints.error();
    auto order = orderFromJson(memberOrNull(json, "order"));
    if (!order)
        return order.error();
    auto limit = limitFromJson(memberOrNull(json, "limit"));
    if (!limit)
        return limit.error();
    auto skip = skipFromJson(memberOrNull(json, "skip"));
    if (!skip)
        return skip.error();
    // The position needs one value for each order key, and the order is moved away in the return
    // below, so this step has to stay between the two.
    auto after = afterFromJson(memberOrNull(json, "after"), *order);
    if (!after)
        return after.error();
    return QueryDescription{className, std::move(*constraints), std::move(*order), *limit, *skip, std::move(*after)};
}

}
