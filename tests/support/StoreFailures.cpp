/*
 * Builds, on the first call and once only, the table tests loop over, in which captureless lambdas
 * pair each way to break a running store with the way to bring it back.
 */
#include "support/StoreFailures.h"

#include <string>

namespace testsupport {

const std::vector<StoreFailure>& storeFailures()
{
    static const std::vector<StoreFailure> failures{
        {"paused", [](StoreServer& store) { store.pause(); }, [](StoreServer& store) { store.resume(); },
         "The store took too long to answer. Try again in a moment."},
        {"killed", [](StoreServer& store) { store.kill(); },
         [](StoreServer& store) { store.startOn("127.0.0.1:" + std::to_string(store.port())); },
         "Zelvio could not reach the store. Check your connection and try again."},
    };
    return failures;
}

}
