/*
 * Reads a query to its end through a chain of findRecords calls that share one Reading. Each
 * answer either starts the next read or ends the chain.
 */
#include "backend/AllRecords.h"

#include "backend/Schema.h"

#include <memory>

namespace {

constexpr int pageSize = store::QueryDescription::maximumLimit;

struct Reading {
    store::RecordStore& store;
    store::RecordQuery query;
    std::vector<store::RecordPtr> found;
    store::FindCompletion done;
};

void readPage(std::shared_ptr<Reading> reading)
{
    // The copy takes the `after` position, so the stored query stays unchanged.
    auto page = reading->query;
    if (!reading->found.empty())
        page.after(*reading->found.back());
    reading->store.findRecords(page, [reading](base::Result<std::vector<store::RecordPtr>> records) {
        if (!records) {
            reading->done(records.error());
            return;
        }
        reading->found.insert(reading->found.end(), records->begin(), records->end());
        // A full page may turn out to be the last: if the maximum were 100, 200 records would take
        // a third, empty read.
        if (int(records->size()) == pageSize)
            readPage(reading);
        else
            reading->done(std::move(reading->found));
    });
}

}

void findAllRecords(store::RecordStore& store, store::RecordQuery query, store::FindCompletion done)
{
    query.ascendingBy(schema::key::objectId).limit(pageSize);
    readPage(std::make_shared<Reading>(Reading{store, std::move(query), {}, std::move(done)}));
}
