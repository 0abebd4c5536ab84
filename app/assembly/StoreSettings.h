#pragma once

// The three store settings the app is built with (CMake cache variables
// ZELVIO_APPLICATION_IDENTIFIER, ZELVIO_CLIENT_KEY, ZELVIO_SERVER_URL), as the
// configuration the store client takes.
//
// The built-in server address can be pointed elsewhere for one run with the environment
// variable ZELVIO_SERVER_URL, and a private certificate authority named with
// ZELVIO_STORE_CA_FILE: that is how scripts/run.sh and the shell's smoke test reach a store
// on a port of their choosing. The identifier and key are never read from the environment.
//
// A person's wait is the app's own: a load (a search, a list, the profile, a log-in) ends
// after `loadWait` without an answer, a photo's upload after `uploadWait`, and each
// screen then says the store did not answer and offers to try again.

#include "store/client/StoreConfiguration.h"

#include <chrono>

inline constexpr std::chrono::seconds loadWait{10};
inline constexpr std::chrono::seconds uploadWait{60};

store::StoreConfiguration builtStoreConfiguration();
