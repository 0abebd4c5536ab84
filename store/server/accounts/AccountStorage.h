#pragma once

// AccountStorage: what the account side keeps its data in: the accounts themselves, the
// record table that holds their own fields (records of "_User"), and the counters of the
// log-in, sign-up and reset limits. The Storage of either engine is one.
//
//   AccountRoutes routes(storage, sessions, hasher, settings);   // any Storage

#include "store/server/accounts/AccountStore.h"
#include "store/server/accounts/AttemptCounter.h"
#include "store/server/records/RecordTable.h"

#include <memory>
#include <string>

namespace store::server {

class AccountStorage {
public:
    virtual ~AccountStorage() = default;

    virtual RecordTable& records() = 0;
    virtual AccountStore& accounts() = 0;
    // A counter of attempts named `name` ("login-account"); counters of one name share
    // their counts wherever the engine keeps them.
    virtual std::unique_ptr<AttemptCounter> attemptCounter(const std::string& name, const AttemptLimit& limit) = 0;
};

}
