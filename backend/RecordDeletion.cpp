/*
 * Deletes a batch of records with independent requests whose callbacks share one heap-held tally,
 * and answers once, when the countdown of outstanding deletions reaches zero.
 */
#include "backend/RecordDeletion.h"

#include "kit/RunLoop.h"

#include <memory>

void deleteRecords(store::RecordStore& store, const std::vector<store::RecordPtr>& records, DeletionsCompletion done)
{
    auto outcome = std::make_shared<Deletions>();
    outcome->found = int(records.size());
    if (records.empty()) {
        // With no records no callback would run the countdown, so the empty outcome is posted to
        // the main run loop here.
        kit::RunLoop::main().post([outcome, done = std::move(done)] { done(*outcome); });
        return;
    }
    // Starts at the full count before the first request, so a callback that comes back early
    // cannot reach zero while other deletions are still to be sent.
    auto waiting = std::make_shared<int>(int(records.size()));
    auto shared = std::make_shared<DeletionsCompletion>(std::move(done));
    for (const auto& record : records) {
        store.deleteRecord(record, [outcome, waiting, shared](base::Result<void> deleted) {
            if (deleted)
                ++outcome->deleted;
            else
                outcome->errors.push_back(deleted.error());
            if (--*waiting == 0)
                (*shared)(*outcome);
        });
    }
}

void deleteFound(store::RecordStore& store, const store::RecordQuery& query, DeletionsCompletion done)
{
    store.findRecords(query, [&store, done = std::move(done)](base::Result<std::vector<store::RecordPtr>> found) {
        if (!found) {
            done(Deletions{0, 0, {found.error()}});
            return;
        }
        deleteRecords(store, *found, done);
    });
}
