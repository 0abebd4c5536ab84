#pragma once

// The three store settings the app is built with (CMake cache variables
// ZELVIO_APPLICATION_IDENTIFIER, ZELVIO_CLIENT_KEY, ZELVIO_SERVER_URL), as the
// configuration the store client takes.
//
// The built-in server address can be pointed elsewhere for one run with the environment
// variable ZELVIO_SERVER_URL, and a private certificate authority named with
// ZELVIO_STORE_CA_FILE: that is how scripts/run.sh and the shell's smoke test reach a store
// on a port of their choosing. The identifier and key are never read from the environment.

#include "store/client/StoreConfiguration.h"

store::StoreConfiguration builtStoreConfiguration();
