#include "store/server/records/RecordQuerySql.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

namespace store::server {

namespace {

constexpr const char* resultColumns = "SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id";

class Builder {
public:
    Builder(const QueryDescription& query, const AccessRules::Caller& caller, const ClassShape& shape,
        const RecordDialect& dialect)
        : m_query(query)
        , m_dialect(dialect)
        , m_caller(caller)
        , m_shape(shape)
        , m_naming(dialect.naming())
        , m_table(sqlName(m_naming.table(query.className)))
        , m_hasEquality(std::any_of(query.constraints.begin(), query.constraints.end(),
              [](const Constraint& c) { return c.op == ConstraintOp::equals; }))
    {
    }

    RecordQuerySql build()
    {
        // The class table holds every column a constraint or the order may use, so it drives
        // (SQLite picks its index); only a lookup by objectId starts from the record row.
        bool byObjectId = std::any_of(m_query.constraints.begin(), m_query.constraints.end(), [](const Constraint& c) {
            return c.key == "objectId" && (c.op == ConstraintOp::equals || c.op == ConstraintOp::in);
        });
        m_sql.text = std::string(resultColumns)
            + (byObjectId ? " FROM record r JOIN " + m_table + " c ON c.id = r.id WHERE "
                          : " FROM " + m_table + " c" + m_dialect.words().classThenRecord + " record r ON r.id = c.id WHERE ");
        for (const auto& constraint : m_query.constraints) {
            if (impliedByPosition(constraint))
                continue;
            if (!addConstraint(constraint))
                return nothing();
            m_sql.text += " AND ";
        }
        if (!m_query.after.empty() && !addPastPosition())
            return nothing();
        append(AccessRules::readableCondition(), {m_caller ? SqlValue(*m_caller) : SqlValue(nullptr)});
        orderBy();
        append(" LIMIT ? OFFSET ?", {static_cast<std::int64_t>(m_query.effectiveLimit()),
                                        static_cast<std::int64_t>(m_query.skip)});
        m_sql.text = m_dialect.parameters(std::move(m_sql.text));
        m_sql.plannedForValues = std::any_of(m_query.constraints.begin(), m_query.constraints.end(),
            [](const Constraint& c) { return c.op == ConstraintOp::containsText; });
        return std::move(m_sql);
    }

    static RecordQuerySql nothing()
    {
        RecordQuerySql empty;
        empty.text = std::string(resultColumns) + " FROM record r WHERE 1 = 0";
        empty.matchesNothing = true;
        return empty;
    }

private:
    void append(const std::string& text, SqlValues values)
    {
        m_sql.append(text, std::move(values));
    }

    // A lower bound on the order's first field that the position's own bound implies: the
    // position lies at or past it, and the field has no other numeric column whose values
    // the position's comparison would take in too. Left out, so that an engine that seeks
    // an index by one lower bound (SQLite) seeks to the position rather than walking every
    // row before it.
    bool impliedByPosition(const Constraint& constraint) const
    {
        if (constraint.op != ConstraintOp::atLeast || m_query.after.empty() || !m_query.after.front()
            || m_query.order.front() != constraint.key || constraint.key == "objectId" || constraint.key == "createdAt"
            || constraint.key == "updatedAt")
            return false;
        auto kind = kindOf(constraint.value);
        if (isTextual(kind) || kindOf(*m_query.after.front()) != kind || !m_shape.hasColumn(constraint.key, kind)
            || fieldGroups(constraint.key).first.size() != 1)
            return false;
        auto position = columnValue(*m_query.after.front());
        auto bound = columnValue(constraint.value);
        if (const auto* at = std::get_if<std::int64_t>(&position))
            return *at >= std::get<std::int64_t>(bound);
        if (const auto* at = std::get_if<double>(&position))
            return *at >= std::get<double>(bound);
        return false;
    }

    // False when the constraint can match no record of this class.
    bool addConstraint(const Constraint& constraint)
    {
        if (constraint.op == ConstraintOp::in)
            return addIn(constraint);
        if (constraint.key == "objectId" && constraint.op == ConstraintOp::equals) {
            auto* id = std::get_if<std::string>(&constraint.value);
            if (holdsNul(constraint.value))
                return false;
            append("r.object_id = ?", {id ? SqlValue(*id) : SqlValue(nullptr)});
            return true;
        }
        auto kind = kindOf(constraint.value);
        if (!m_shape.hasColumn(constraint.key, kind) || holdsNul(constraint.value))
            return false;
        auto column = "c." + sqlName(m_naming.column(constraint.key, kind));
        auto value = columnValue(constraint.value);
        switch (constraint.op) {
        case ConstraintOp::equals:
            if (kind == ValueKind::text || kind == ValueKind::file)
                m_dialect.appendTextEquals(m_sql, column, std::get<std::string>(value));
            else
                append(column + " = ?", {value});
            break;
        case ConstraintOp::atLeast: append(column + " >= ?", {value}); break;
        case ConstraintOp::containsText: addContains(constraint, column); break;
        case ConstraintOp::in: break; // addIn() took it
        }
        return true;
    }

    // The values go as one JSON array per kind, so that one prepared statement serves a
    // list of any length; a kind without a column, and a text holding a NUL, match nothing.
    bool addIn(const Constraint& constraint)
    {
        std::map<ValueKind, nlohmann::json> lists;
        bool isId = constraint.key == "objectId";
        for (const auto& value : constraint.values) {
            if (holdsNul(value) || (isId && !std::holds_alternative<std::string>(value)))
                continue;
            if (!isId && !m_shape.hasColumn(constraint.key, kindOf(value)))
                continue;
            auto& list = lists.try_emplace(kindOf(value), nlohmann::json::array()).first->second;
            std::visit([&](const auto& bound) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(bound)>, std::nullptr_t>)
                    list.push_back(bound);
            }, columnValue(value));
        }
        if (lists.empty())
            return false;
        m_sql.text += "(";
        bool first = true;
        for (const auto& [kind, list] : lists) {
            auto column = isId ? std::string("r.object_id") : "c." + sqlName(m_naming.column(constraint.key, kind));
            append((first ? "" : " OR ") + column + " IN " + m_dialect.valuesOfJsonArray(kind),
                {list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
            first = false;
        }
        m_sql.text += ")";
        return true;
    }

    // One term of the order as the position sees it: the order's expression, and the value
    // the position's record has there (none: it lacks it, and sorts first). `unmatched`: the
    // value's group of kinds has no column, so every record sorts before it there.
    struct PositionTerm {
        std::string expression;
        std::optional<SqlValue> value;
        bool unmatched = false;
        bool indexedText = false; // a field's texts, which an index may hold by their start
    };

    // Records strictly past the position in the query's order, which ends with objectId:
    // past it on the first term, or level with it there and past it on the next, and so
    // on, with "level" and "past" read as the order sorts (a record without a value first).
    // False when nothing can lie past it.
    bool addPastPosition()
    {
        auto terms = positionTerms();
        // Nothing sorts before a missing value, so a first term with a value bounds the
        // range from below, which an index on it can seek to (on a text, by the start its
        // index keeps: by bytes, a text past the position's has a start at least as far).
        if (!terms.empty() && terms.front().value && !terms.front().unmatched) {
            const auto& first = terms.front();
            auto bounded = first.indexedText ? m_dialect.indexedText(first.expression) : first.expression;
            append(bounded + " >= " + (first.indexedText ? m_dialect.indexedText("?") : "?") + " AND ", {*first.value});
        }
        m_sql.text += "(";
        bool any = false;
        std::vector<const PositionTerm*> level;
        for (const auto& term : terms) {
            if (term.unmatched)
                break; // every record sorts before the position here, so none is past it later
            m_sql.text += any ? " OR (" : "(";
            for (const auto* earlier : level) {
                appendLevel(*earlier);
                m_sql.text += " AND ";
            }
            appendPast(term);
            m_sql.text += ")";
            any = true;
            level.push_back(&term);
        }
        m_sql.text += ") AND ";
        return any;
    }

    void appendLevel(const PositionTerm& term)
    {
        if (term.value)
            append(term.expression + " = ?", {*term.value});
        else
            m_sql.text += term.expression + " IS NULL";
    }

    void appendPast(const PositionTerm& term)
    {
        if (term.value)
            append(term.expression + " > ?", {*term.value});
        else
            m_sql.text += term.expression + " IS NOT NULL";
    }

    std::vector<PositionTerm> positionTerms() const
    {
        std::vector<PositionTerm> terms;
        for (std::size_t i = 0; i < m_query.order.size(); ++i) {
            const auto& key = m_query.order[i];
            const auto& value = m_query.after[i];
            if (key == "objectId" || key == "createdAt" || key == "updatedAt") {
                auto expression = key == "objectId" ? "r.object_id" : key == "createdAt" ? "c.created_at" : "r.updated_at";
                terms.push_back({expression, columnValue(*value)});
                continue;
            }
            for (auto& term : fieldTerms(key, value))
                terms.push_back(std::move(term));
        }
        return terms;
    }

    // A field orders as its numeric group, then its textual group (fieldOrder); the
    // position's value stands in the group of its kind, and is missing from the other.
    std::vector<PositionTerm> fieldTerms(const std::string& key, const std::optional<FieldValue>& value) const
    {
        std::vector<PositionTerm> terms;
        auto groups = fieldGroups(key);
        std::optional<bool> valueIsTextual;
        if (value)
            valueIsTextual = isTextual(kindOf(*value));
        for (bool textual : {false, true}) {
            bool holdsValue = valueIsTextual == textual;
            const auto& group = textual ? groups.second : groups.first;
            if (group.empty()) {
                if (holdsValue)
                    terms.push_back({"", columnValue(*value), true});
                continue;
            }
            std::optional<SqlValue> bound;
            if (holdsValue)
                bound = groupValue(*value, group.size() > 1 && !textual);
            terms.push_back({groupExpression(group, textual), bound, false, textual});
        }
        return terms;
    }

    // A coalesce of numeric columns is compared as a double (groupExpression).
    static SqlValue groupValue(const FieldValue& value, bool coalesced)
    {
        auto bound = columnValue(value);
        if (coalesced)
            if (const auto* integer = std::get_if<std::int64_t>(&bound))
                return static_cast<double>(*integer);
        return bound;
    }


    // The query's shape is checked (QueryDescription.h): a substring is always a text.
    void addContains(const Constraint& constraint, const std::string& column)
    {
        m_dialect.appendContains(m_sql, {m_query.className, constraint.key, column, std::get<std::string>(constraint.value),
                                             m_shape.searchKeys.count(constraint.key) > 0, m_hasEquality});
    }

    static bool isTextual(ValueKind kind) { return kind == ValueKind::text || kind == ValueKind::file; }

    // The columns of `key`, numeric kinds first, then texts and file ids.
    std::pair<std::vector<std::string>, std::vector<std::string>> fieldGroups(const std::string& key) const
    {
        std::pair<std::vector<std::string>, std::vector<std::string>> groups;
        for (auto kind : m_shape.kindsOf(key))
            (isTextual(kind) ? groups.second : groups.first).push_back("c." + sqlName(m_naming.column(key, kind)));
        return groups;
    }

    // One group's columns as one expression (a record holds a value in one of them at most).
    std::string groupExpression(const std::vector<std::string>& group, bool textual) const
    {
        if (group.size() == 1)
            return group.front();
        // One type for the coalesce: numbers, 0/1 and milliseconds as doubles.
        std::string expression = "coalesce(";
        for (std::size_t i = 0; i < group.size(); ++i)
            expression += (i ? ", " : "") + (textual ? group[i] : m_dialect.asDouble(group[i]));
        return expression + ")";
    }

    // A field's order: numbers, booleans and dates by value, then texts and file ids
    // (records without the field first), as one expression per group of kinds.
    std::string fieldOrder(const std::string& key) const
    {
        auto groups = fieldGroups(key);
        std::string order;
        if (!groups.first.empty())
            order += m_dialect.orderKey(groupExpression(groups.first, false), ValueKind::number);
        if (!groups.second.empty())
            order += m_dialect.orderKey(groupExpression(groups.second, true), ValueKind::text);
        return order;
    }

    void orderBy()
    {
        m_sql.text += " ORDER BY ";
        for (const auto& key : m_query.order) {
            if (key == "objectId")
                m_sql.text += "r.object_id, ";
            else if (key == "createdAt")
                m_sql.text += "c.created_at, ";
            else if (key == "updatedAt")
                m_sql.text += "r.updated_at, ";
            else
                m_sql.text += fieldOrder(key);
        }
        m_sql.text += "c.created_at, c.id";
    }

    const QueryDescription& m_query;
    const RecordDialect& m_dialect;
    const AccessRules::Caller& m_caller;
    const ClassShape& m_shape;
    TableNaming m_naming;
    std::string m_table;
    // An equality leads an index, which narrows the rows more cheaply than a trigram
    // lookup of a common word: the substring is then tested on those rows only.
    bool m_hasEquality;
    RecordQuerySql m_sql;
};

}

SqlValue columnValue(const FieldValue& value)
{
    struct Visitor {
        SqlValue operator()(const std::string& text) const { return text; }
        SqlValue operator()(double number) const { return number; }
        SqlValue operator()(bool flag) const { return static_cast<std::int64_t>(flag ? 1 : 0); }
        SqlValue operator()(const Date& date) const
        {
            return static_cast<std::int64_t>(date.time_since_epoch().count());
        }
        SqlValue operator()(const FileReference& file) const { return file.id; }
    };
    return std::visit(Visitor{}, value);
}

RecordQuerySql RecordQuerySql::compile(const QueryDescription& query, const AccessRules::Caller& caller,
    const ClassShape* shape, const RecordDialect& dialect)
{
    if (!shape)
        return Builder::nothing();
    return Builder(query, caller, *shape, dialect).build();
}

RecordQuerySql RecordQuerySql::compile(const QueryDescription& query, const AccessRules::Caller& caller,
    const RecordDialect& dialect)
{
    const auto& shapes = declaredShapes();
    auto found = shapes.find(query.className);
    return compile(query, caller, found == shapes.end() ? nullptr : &found->second, dialect);
}

bool longEnoughForTrigrams(const std::string& text)
{
    return characterCount(text) >= 3;
}

std::string likeEscaped(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '%' || c == '_')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}
