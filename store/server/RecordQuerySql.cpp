#include "store/server/RecordQuerySql.h"

#include "store/server/SqlStatement.h"

#include <algorithm>

namespace store::server {

namespace {

constexpr const char* resultColumns = "SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id";

// Trigrams need three characters; a shorter text is matched by instr() alone.
bool longEnoughForTrigrams(const std::string& text)
{
    std::size_t characters = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80)
            ++characters;
    return characters >= 3;
}

// The text as one FTS5 phrase: in double quotes, inner quotes doubled.
std::string phrase(const std::string& text)
{
    return sqlName(text);
}

class Builder {
public:
    Builder(const QueryDescription& query, const AccessRules::Caller& caller, const ClassShape& shape,
        SqlDialect dialect)
        : m_query(query)
        , m_dialect(dialect)
        , m_caller(caller)
        , m_shape(shape)
        , m_table(sqlName(classTableName(query.className)))
        , m_hasEquality(std::any_of(query.constraints.begin(), query.constraints.end(),
              [](const Constraint& c) { return c.op == ConstraintOp::equals; }))
    {
    }

    RecordQuerySql build()
    {
        // The class table holds every column a constraint or the order may use, so it drives
        // (SQLite picks its index); only a lookup by objectId starts from the record row.
        bool byObjectId = std::any_of(m_query.constraints.begin(), m_query.constraints.end(), [](const Constraint& c) {
            return c.key == "objectId" && c.op == ConstraintOp::equals;
        });
        // CROSS JOIN keeps SQLite from reordering; PostgreSQL plans the join order itself.
        const char* join = m_dialect == SqlDialect::sqlite ? " c CROSS JOIN record r" : " c JOIN record r";
        m_sql.text = std::string(resultColumns)
            + (byObjectId ? " FROM record r JOIN " + m_table + " c ON c.id = r.id WHERE "
                          : " FROM " + m_table + join + " ON r.id = c.id WHERE ");
        for (const auto& constraint : m_query.constraints) {
            if (!addConstraint(constraint))
                return nothing();
            m_sql.text += " AND ";
        }
        append(AccessRules::readableCondition(), {m_caller ? SqlValue(*m_caller) : SqlValue(nullptr)});
        orderBy();
        append(" LIMIT ? OFFSET ?", {static_cast<std::int64_t>(m_query.effectiveLimit()),
                                        static_cast<std::int64_t>(m_query.skip)});
        if (m_dialect == SqlDialect::postgres)
            numberParameters();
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
    void append(const std::string& text, const std::vector<SqlValue>& values)
    {
        m_sql.text += text;
        m_sql.values.insert(m_sql.values.end(), values.begin(), values.end());
    }

    // False when the constraint can match no record of this class.
    bool addConstraint(const Constraint& constraint)
    {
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
        auto column = "c." + sqlName(columnName(constraint.key, kind));
        auto value = columnValue(constraint.value);
        switch (constraint.op) {
        case ConstraintOp::equals: append(column + " = ?", {value}); break;
        case ConstraintOp::atLeast: append(column + " >= ?", {value}); break;
        case ConstraintOp::containsText: addContains(constraint, column, value); break;
        }
        return true;
    }

    // PostgreSQL numbers its parameters: every "?" (names never hold one) becomes $n.
    void numberParameters()
    {
        std::string numbered;
        int index = 0;
        for (char c : m_sql.text) {
            if (c == '?')
                numbered += "$" + std::to_string(++index);
            else
                numbered += c;
        }
        m_sql.text = std::move(numbered);
    }

    void addContains(const Constraint& constraint, const std::string& column, const SqlValue& value)
    {
        const auto* text = std::get_if<std::string>(&constraint.value);
        if (m_dialect == SqlDialect::postgres) {
            // LIKE with the pattern characters escaped is the literal, case-sensitive test the
            // trigram index serves. A text too short for trigrams would make that index read
            // all its entries (a prepared statement's generic plan may still pick it), so it
            // is tested with strpos(), which no index serves, on the rows the rest narrows.
            if (text && !longEnoughForTrigrams(*text))
                append("strpos(" + column + ", ?) > 0", {value});
            else
                append(column + " LIKE ?", {text ? SqlValue("%" + likeEscaped(*text) + "%") : value});
            return;
        }
        if (text && !m_hasEquality && m_shape.searchKeys.count(constraint.key) && longEnoughForTrigrams(*text)) {
            auto search = sqlName(searchTableName(m_query.className, constraint.key));
            append("c.id IN (SELECT rowid FROM " + search + " WHERE " + search + " MATCH ?) AND ", {phrase(*text)});
        }
        // instr() compares bytes: literal and case-sensitive, no pattern characters.
        append("instr(" + column + ", ?) > 0", {value});
    }

    // A field's order: numbers, booleans and dates by value, then texts and file ids
    // (records without the field first), as one expression per group of kinds.
    std::string fieldOrder(const std::string& key) const
    {
        std::vector<std::string> numeric, textual;
        for (auto kind : m_shape.kindsOf(key)) {
            auto column = "c." + sqlName(columnName(key, kind));
            (kind == ValueKind::text || kind == ValueKind::file ? textual : numeric).push_back(column);
        }
        std::string order;
        for (auto* group : {&numeric, &textual}) {
            if (group->empty())
                continue;
            if (group->size() == 1) {
                order += group->front() + nullsFirst();
                continue;
            }
            // PostgreSQL's coalesce wants one type: numbers, 0/1 and milliseconds as doubles.
            bool cast = m_dialect == SqlDialect::postgres && group == &numeric;
            order += "coalesce(";
            for (std::size_t i = 0; i < group->size(); ++i)
                order += (i ? ", " : "") + (cast ? "(" + (*group)[i] + ")::double precision" : (*group)[i]);
            order += ")" + nullsFirst();
        }
        return order;
    }

    // SQLite sorts NULL first; PostgreSQL is told to.
    std::string nullsFirst() const
    {
        return m_dialect == SqlDialect::postgres ? " NULLS FIRST, " : ", ";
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
    SqlDialect m_dialect;
    const AccessRules::Caller& m_caller;
    const ClassShape& m_shape;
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
    const ClassShape* shape, SqlDialect dialect)
{
    if (!shape)
        return Builder::nothing();
    return Builder(query, caller, *shape, dialect).build();
}

RecordQuerySql RecordQuerySql::compile(const QueryDescription& query, const AccessRules::Caller& caller,
    SqlDialect dialect)
{
    const auto& shapes = declaredShapes();
    auto found = shapes.find(query.className);
    return compile(query, caller, found == shapes.end() ? nullptr : &found->second, dialect);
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

void RecordQuerySql::bindTo(SqlStatement& statement) const
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        int index = static_cast<int>(i + 1);
        std::visit([&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                statement.bindNull(index);
            else
                statement.bind(index, value);
        }, values[i]);
    }
}

}
