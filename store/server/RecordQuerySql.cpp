#include "store/server/RecordQuerySql.h"

#include <algorithm>

namespace store::server {

namespace {

enum Kind { TextKind = 1, NumberKind = 2, BooleanKind = 3, DateKind = 4, FileKind = 5 };

bool isRecordColumn(const std::string& key)
{
    return key == "objectId" || key == "createdAt" || key == "updatedAt";
}

std::string recordColumn(const std::string& key)
{
    if (key == "objectId")
        return "r.object_id";
    return key == "createdAt" ? "r.created_at" : "r.updated_at";
}

// A condition on one record_field row and the values it binds, in text order.
struct Condition {
    std::string text;
    std::vector<SqlValue> values;
};

int selectivityRank(ConstraintOp op)
{
    switch (op) {
    case ConstraintOp::equals: return 0;
    case ConstraintOp::atLeast: return 1;
    case ConstraintOp::containsText: return 2;
    }
    return 3;
}

class Builder {
public:
    Builder(const QueryDescription& query, const AccessRules::Caller& caller)
        : m_query(query)
        , m_caller(caller)
    {
        for (const auto& constraint : query.constraints) {
            if (constraint.key == "objectId" && constraint.op == ConstraintOp::equals)
                m_objectIds.push_back(&constraint);
            else
                m_fields.push_back(&constraint);
        }
        std::stable_sort(m_fields.begin(), m_fields.end(), [](const Constraint* a, const Constraint* b) {
            return selectivityRank(a->op) < selectivityRank(b->op);
        });
    }

    RecordQuerySql build()
    {
        m_sql.text = "SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields, r.id FROM ";
        std::vector<Condition> where;
        if (m_objectIds.empty() && !m_fields.empty())
            fromFieldIndex(where);
        else
            fromRecords();
        for (std::size_t i = 0; i < m_query.order.size(); ++i)
            joinOrder(m_query.order[i], i);
        where.push_back({"r.class = ?", {m_query.className}});
        for (const auto* constraint : m_objectIds) {
            auto* id = std::get_if<std::string>(&constraint->value);
            where.push_back({"r.object_id = ?", {id ? SqlValue(*id) : SqlValue(nullptr)}});
        }
        where.push_back({AccessRules::readableCondition(), {m_caller ? SqlValue(*m_caller) : SqlValue(nullptr)}});
        for (std::size_t i = 0; i < where.size(); ++i)
            append((i == 0 ? " WHERE " : " AND ") + where[i].text, where[i].values);
        orderBy();
        append(" LIMIT ? OFFSET ?", {static_cast<std::int64_t>(m_query.effectiveLimit()),
                                        static_cast<std::int64_t>(m_query.skip)});
        return std::move(m_sql);
    }

private:
    void append(const std::string& text, const std::vector<SqlValue>& values)
    {
        m_sql.text += text;
        m_sql.values.insert(m_sql.values.end(), values.begin(), values.end());
    }

    // The most selective field constraint drives through its index; the others and the
    // record row follow by primary key (CROSS JOIN keeps SQLite to that order), so the
    // wide record rows are read only for records that match every constraint.
    void fromFieldIndex(std::vector<Condition>& where)
    {
        m_sql.text += "record_field c0";
        where.push_back(condition("c0", *m_fields.front()));
        for (std::size_t i = 1; i < m_fields.size(); ++i) {
            auto alias = "c" + std::to_string(i);
            auto on = condition(alias, *m_fields[i]);
            append(" CROSS JOIN record_field " + alias + " ON " + alias + ".record_id = c0.record_id AND " + on.text,
                on.values);
        }
        m_sql.text += " CROSS JOIN record r ON r.id = c0.record_id";
    }

    // By objectId, or with no field constraint: the record table drives.
    void fromRecords()
    {
        m_sql.text += "record r";
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            auto alias = "c" + std::to_string(i);
            auto on = condition(alias, *m_fields[i]);
            append(" JOIN record_field " + alias + " ON " + alias + ".record_id = r.id AND " + on.text, on.values);
        }
    }

    Condition condition(const std::string& alias, const Constraint& constraint) const
    {
        auto stored = storedValue(constraint.value);
        Condition result;
        result.text = alias + ".class = ? AND " + alias + ".key = ? AND " + alias + ".kind = ? AND ";
        result.values = {m_query.className, constraint.key, static_cast<std::int64_t>(stored.kind)};
        bool onText = stored.text.has_value();
        std::string column = alias + (onText ? ".text" : ".number");
        switch (constraint.op) {
        case ConstraintOp::equals: result.text += column + " = ?"; break;
        case ConstraintOp::atLeast: result.text += column + " >= ?"; break;
        // instr() compares bytes: literal and case-sensitive, no pattern characters.
        case ConstraintOp::containsText: result.text += "instr(" + column + ", ?) > 0"; break;
        }
        result.values.push_back(onText ? SqlValue(*stored.text) : SqlValue(*stored.number));
        return result;
    }

    void joinOrder(const std::string& key, std::size_t index)
    {
        if (isRecordColumn(key))
            return;
        auto alias = "o" + std::to_string(index);
        append(" LEFT JOIN record_field " + alias + " ON " + alias + ".record_id = r.id AND " + alias + ".key = ?",
            {key});
    }

    void orderBy()
    {
        m_sql.text += " ORDER BY ";
        for (std::size_t i = 0; i < m_query.order.size(); ++i) {
            const auto& key = m_query.order[i];
            if (isRecordColumn(key)) {
                m_sql.text += recordColumn(key) + ", ";
                continue;
            }
            auto alias = "o" + std::to_string(i);
            m_sql.text += alias + ".number, " + alias + ".text, ";
        }
        m_sql.text += "r.created_at, r.id";
    }

    const QueryDescription& m_query;
    const AccessRules::Caller& m_caller;
    std::vector<const Constraint*> m_objectIds;
    std::vector<const Constraint*> m_fields;
    RecordQuerySql m_sql;
};

}

StoredValue storedValue(const FieldValue& value)
{
    struct Visitor {
        StoredValue operator()(const std::string& text) const { return {TextKind, text, std::nullopt}; }
        StoredValue operator()(double number) const { return {NumberKind, std::nullopt, number}; }
        StoredValue operator()(bool flag) const { return {BooleanKind, std::nullopt, flag ? 1.0 : 0.0}; }
        StoredValue operator()(const Date& date) const
        {
            return {DateKind, std::nullopt, static_cast<double>(date.time_since_epoch().count())};
        }
        StoredValue operator()(const FileReference& file) const { return {FileKind, file.id, std::nullopt}; }
    };
    return std::visit(Visitor{}, value);
}

RecordQuerySql RecordQuerySql::compile(const QueryDescription& query, const AccessRules::Caller& caller)
{
    return Builder(query, caller).build();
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
