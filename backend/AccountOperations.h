#pragma once

// The store operations on user accounts: signing up, the logged-in user's own account
// (the profile loads and saves it), and the other accounts an event can be shared with.
//
//   findOwnAccount(store, [](base::Result<store::UserAccountPtr> mine) { ... });
//   findOtherUsers(store, [](base::Result<std::vector<UserPtr>> users) { ... by name ... });

#include "Model/User.h"
#include "base/Result.h"
#include "store/client/RecordStore.h"
#include "store/client/UserAccount.h"

#include <functional>
#include <vector>

void signUp(store::RecordStore& store, store::UserAccountPtr account, store::DoneCompletion done);

// The logged-in user's own account as the store holds it (asked for by its objectId: a
// listing of every account need not hold it in its first page); null when the store
// answers none, an error without a logged-in user.
void findOwnAccount(store::RecordStore& store, std::function<void(base::Result<store::UserAccountPtr>)> done);
// Saves the logged-in user's account as the profile changed it.
void saveOwnAccount(store::RecordStore& store, store::UserAccountPtr account, store::DoneCompletion done);

// Every account but the logged-in user's, ordered by name, read in pages of the store's
// maximum and answered once, whole.
void findOtherUsers(store::RecordStore& store, std::function<void(base::Result<std::vector<UserPtr>>)> done);
