#include "store/server/RecordQuerySql.h"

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

class Builder {
public:
    Builder(const QueryDescription& query, const AccessRules::Caller& caller)
        : m_query(query)
        , m_caller(caller)
    {
    }

    RecordQuerySql build()
    {
        m_sql.text = "SELECT r.object_id, r.created_at, r.updated_at, r.acl, r.fields FROM record r";
        for (std::size_t i = 0; i < m_query.constraints.size(); ++i)
            joinConstraint(m_query.constraints[i], i);
        for (std::size_t i = 0; i < m_query.order.size(); ++i)
            joinOrder(m_query.order[i], i);
        m_sql.text += " WHERE r.class = ?";
        add(m_query.className);
        for (const auto& condition : m_where)
            m_sql.text += " AND " + condition;
        for (auto& value : m_whereValues)
            m_sql.values.push_back(std::move(value));
        m_sql.text += " AND ";
        m_sql.text += AccessRules::readableCondition();
        add(m_caller ? SqlValue(*m_caller) : SqlValue(nullptr));
        orderBy();
        m_sql.text += " LIMIT ? OFFSET ?";
        add(static_cast<std::int64_t>(m_query.effectiveLimit()));
        add(static_cast<std::int64_t>(m_query.skip));
        return std::move(m_sql);
    }

private:
    void add(SqlValue value) { m_sql.values.push_back(std::move(value)); }

    void joinConstraint(const Constraint& constraint, std::size_t index)
    {
        if (constraint.key == "objectId" && constraint.op == ConstraintOp::Equals) {
            auto* id = std::get_if<std::string>(&constraint.value);
            m_where.push_back("r.object_id = ?");
            m_whereValues.push_back(id ? SqlValue(*id) : SqlValue(nullptr));
            return;
        }
        auto alias = "c" + std::to_string(index);
        auto stored = storedValue(constraint.value);
        m_sql.text += " JOIN record_field " + alias + " ON " + alias + ".object_id = r.object_id AND " + alias
            + ".class = ? AND " + alias + ".key = ? AND " + alias + ".kind = ? AND ";
        add(m_query.className);
        add(constraint.key);
        add(static_cast<std::int64_t>(stored.kind));
        bool onText = stored.text.has_value();
        std::string column = alias + (onText ? ".text" : ".number");
        switch (constraint.op) {
        case ConstraintOp::Equals: m_sql.text += column + " = ?"; break;
        case ConstraintOp::AtLeast: m_sql.text += column + " >= ?"; break;
        // instr() compares bytes: literal and case-sensitive, no pattern characters.
        case ConstraintOp::ContainsText: m_sql.text += "instr(" + column + ", ?) > 0"; break;
        }
        add(onText ? SqlValue(*stored.text) : SqlValue(*stored.number));
    }

    void joinOrder(const std::string& key, std::size_t index)
    {
        if (isRecordColumn(key))
            return;
        auto alias = "o" + std::to_string(index);
        m_sql.text += " LEFT JOIN record_field " + alias + " ON " + alias + ".object_id = r.object_id AND " + alias
            + ".key = ?";
        add(key);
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
        m_sql.text += "r.created_at, r.object_id";
    }

    const QueryDescription& m_query;
    const AccessRules::Caller& m_caller;
    RecordQuerySql m_sql;
    std::vector<std::string> m_where;
    std::vector<SqlValue> m_whereValues;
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
