/*
 * Gathers constraints, sort keys and paging into one QueryDescription, without checking or sending
 * them. Each call returns the same object, so that calls chain. Constraints and sort keys add up
 * in call order, while limit, skip and after replace what an earlier call set.
 */
#include "store/client/RecordQuery.h"

#include "store/client/UserAccount.h"

namespace store {

RecordQuery::RecordQuery(std::string className)
{
    m_description.className = std::move(className);
}

RecordQuery& RecordQuery::equals(std::string key, FieldValue value)
{
    m_description.constraints.push_back({std::move(key), ConstraintOp::equals, std::move(value)});
    return *this;
}

RecordQuery& RecordQuery::atLeast(std::string key, FieldValue value)
{
    m_description.constraints.push_back({std::move(key), ConstraintOp::atLeast, std::move(value)});
    return *this;
}

RecordQuery& RecordQuery::containsText(std::string key, std::string text)
{
    m_description.constraints.push_back({std::move(key), ConstraintOp::containsText, std::move(text)});
    return *this;
}

RecordQuery& RecordQuery::in(std::string key, std::vector<FieldValue> values)
{
    // The empty braces fill the single value's place, so that the list lands in the member after
    // it.
    m_description.constraints.push_back({std::move(key), ConstraintOp::in, {}, std::move(values)});
    return *this;
}

RecordQuery& RecordQuery::ascendingBy(std::string key)
{
    m_description.order.push_back(std::move(key));
    return *this;
}

RecordQuery& RecordQuery::limit(int count)
{
    m_description.limit = count;
    return *this;
}

RecordQuery& RecordQuery::skip(int count)
{
    m_description.skip = count;
    return *this;
}

RecordQuery& RecordQuery::after(const Record& last)
{
    // Values pair with sort keys by position: ordered by "date" then "objectId", the list holds
    // the last record's date, then its id. A sort key added afterwards would have no value here.
    m_description.after.clear();
    for (const auto& key : m_description.order) {
        // These three keys are kept outside the record's fields, so field() is not asked for them.
        if (key == "objectId")
            m_description.after.emplace_back(last.objectId());
        else if (key == "createdAt")
            m_description.after.emplace_back(last.createdAt());
        else if (key == "updatedAt")
            m_description.after.emplace_back(last.updatedAt());
        else
            m_description.after.push_back(last.field(key));
    }
    return *this;
}

RecordQuery userQuery()
{
    return RecordQuery(UserAccount::accountClassName);
}

}
