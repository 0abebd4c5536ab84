#pragma once

// StoreFailures: the two ways a store fails a person, for the tests of what a screen then
// shows: it hangs (paused with SIGSTOP: a request waits until the client's limit) or it is
// gone (killed: a request is refused at once). Each comes with how the store comes back
// (resumed, or started again at the same address on the same data) and the words the store
// client gives the failure, which the screens show.
//
//   for (const auto& failure : testsupport::storeFailures()) {
//       SCOPED_TRACE(failure.name);
//       failure.fail(server);
//       ... EXPECT_EQ(shownText, failure.message);
//       failure.mend(server);
//   }

#include "support/StoreServer.h"

#include <vector>

namespace testsupport {

struct StoreFailure {
    const char* name;
    void (*fail)(StoreServer&);
    void (*mend)(StoreServer&);
    const char* message;
};

const std::vector<StoreFailure>& storeFailures();

}
