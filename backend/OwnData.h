#pragma once

// A person's own data: taken home as a zip, or erased with their account.
//
//   saveOwnData(store, downloadsFolder(), [](base::Result<std::filesystem::path> saved) { ... });
//   deleteOwnAccount(store, password, [](base::Result<void> gone) { ... back to the login ... });
//
// The zip is the store's (docs/api.md, "A person's own data"); it is saved in the
// person's downloads folder as "zelvio-data-YYYY-MM-DD.zip", or with " (2)", " (3)", ...
// before ".zip" when that name is taken, so nothing already there is overwritten. The
// file is written under a hidden name and renamed when whole.

#include "base/Result.h"
#include "store/client/RecordStore.h"

#include <filesystem>
#include <functional>
#include <string>

// $XDG_DOWNLOAD_DIR when set, else ~/Downloads (the desktop's own name for it).
std::filesystem::path downloadsFolder();

void saveOwnData(store::RecordStore& store, std::filesystem::path folder,
    std::function<void(base::Result<std::filesystem::path>)> done);

// The store deletes the account and everything of it once `password` is the account's;
// the client forgets the login then.
void deleteOwnAccount(store::RecordStore& store, std::string password, store::DoneCompletion done);
