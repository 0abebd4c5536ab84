#pragma once

// ClientBurst: objectId queries through the store client library, as the app sends them
// (store::RecordStore::findRecords, completions on the kit's main run loop).
//
//   storebench::ClientBurst burst(configuration, ids);
//   auto one = burst.one(2000);          // one query at a time: p50 and p99
//   auto totals = burst.allAtOnce(9);    // all ids started together, each round timed
//
// The client is made once and warmed (its connections opened) before anything counts,
// so both measurements see the reused connections the app has after its first screen.

#include "store/LoadRunner.h"

#include "store/client/RecordStore.h"

#include <string>
#include <vector>

namespace storebench {

class ClientBurst {
public:
    ClientBurst(const store::StoreConfiguration& configuration, std::vector<std::string> ids);

    Latency one(int count);
    // Microseconds from the first findRecords call until the last completion has run,
    // one per round (a warm-up round first, not counted).
    std::vector<double> allAtOnce(int rounds);

private:
    // Starts a query for each of `ids` and runs the main loop until every one answered.
    void burst(const std::vector<std::string>& ids);

    store::RecordStore m_store;
    std::vector<std::string> m_ids;
};

}
