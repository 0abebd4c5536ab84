#pragma once

// RecordQuery: what findRecords asks for: one class, any number of constraints, and the
// keys to sort by, ascending. The calls chain:
//
//   auto query = store::RecordQuery("Event")
//                    .equals("category", std::string("Arts"))
//                    .containsText("location", "Barcelona")
//                    .atLeast("date", day)
//                    .ascendingBy("date");
//
// "objectId" may be constrained like any key. A query without a limit gets what the
// store returns for one request (at most its default of 100 records); a list that must
// reach every record pages through with limit and skip (at most 1,000 a page):
//
//   userQuery().ascendingBy("name").limit(pageSize).skip(pagesSoFar * pageSize);

#include "store/common/QueryDescription.h"

#include <string>

namespace store {

class RecordQuery {
public:
    explicit RecordQuery(std::string className);

    RecordQuery& equals(std::string key, FieldValue value);
    RecordQuery& atLeast(std::string key, FieldValue value);
    // Letter case significant; the text is matched literally, never as a pattern.
    RecordQuery& containsText(std::string key, std::string text);
    RecordQuery& ascendingBy(std::string key);
    // At most `count` records (1 ... QueryDescription::maximumLimit; the store refuses
    // others), after the first `count` of skip(count) in the query's order.
    RecordQuery& limit(int count);
    RecordQuery& skip(int count);

    const std::string& className() const { return m_description.className; }
    const QueryDescription& description() const { return m_description; }

private:
    QueryDescription m_description;
};

// A query over the store's user accounts; findRecords answers UserAccount records
// (public fields only).
RecordQuery userQuery();

}
