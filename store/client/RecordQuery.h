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
//
// A list that must stay one consistent answer while others add and delete records pages
// by position instead: ordered by "objectId" last, each page asks for the records after
// the last one it has, so that no record comes twice and none is skipped:
//
//   auto page = store::RecordQuery("Event").in("objectId", joinedIds)
//                   .ascendingBy("date").ascendingBy("objectId").limit(pageSize);
//   if (last)
//       page.after(*last);

#include "store/client/Record.h"
#include "store/common/QueryDescription.h"

#include <string>
#include <vector>

namespace store {

class RecordQuery {
public:
    explicit RecordQuery(std::string className);

    RecordQuery& equals(std::string key, FieldValue value);
    RecordQuery& atLeast(std::string key, FieldValue value);
    // Letter case significant; the text is matched literally, never as a pattern.
    RecordQuery& containsText(std::string key, std::string text);
    // The field equals one of `values` (1 ... QueryDescription::maximumInValues of them).
    RecordQuery& in(std::string key, std::vector<FieldValue> values);
    RecordQuery& ascendingBy(std::string key);
    // At most `count` records (1 ... QueryDescription::maximumLimit; the store refuses
    // others), after the first `count` of skip(count) in the query's order.
    RecordQuery& limit(int count);
    RecordQuery& skip(int count);
    // Only the records after `last` (a record this query answered) in the query's order,
    // which must end with "objectId": call it after the last ascendingBy.
    RecordQuery& after(const Record& last);

    const std::string& className() const { return m_description.className; }
    const QueryDescription& description() const { return m_description; }

private:
    QueryDescription m_description;
};

// A query over the store's user accounts; findRecords answers UserAccount records
// (public fields only).
RecordQuery userQuery();

}
