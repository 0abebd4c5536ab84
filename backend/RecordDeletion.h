#pragma once

// Deleting every record a query finds, as the app's removals do (leaving an event,
// deleting one, removing the shares of one): the query, then one deletion per record
// found, all at once, and one answer when the last has come back.
//
//   deleteFound(store, joinStateQuery(me, eventId), [](const Deletions& outcome) {
//       for (const auto& error : outcome.errors) base::log(error.message);
//       if (outcome.deleted > 0) ...
//   });

#include "base/Error.h"
#include "store/client/RecordQuery.h"
#include "store/client/RecordStore.h"

#include <functional>
#include <vector>

// What deleting the records of a query came to.
struct Deletions {
    int found = 0;
    int deleted = 0;
    // The query's error (nothing was deleted then), or each failed deletion's.
    std::vector<base::Error> errors;
};

using DeletionsCompletion = std::function<void(const Deletions&)>;

void deleteFound(store::RecordStore& store, const store::RecordQuery& query, DeletionsCompletion done);
// The same for records already found.
void deleteRecords(store::RecordStore& store, const std::vector<store::RecordPtr>& records, DeletionsCompletion done);
