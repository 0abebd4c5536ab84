/*
 * Fills the store client's configuration from build-time macros, the environment, the kit's
 * preferred languages and the app's two waits.
 */
#include "app/assembly/StoreSettings.h"

#include "kit/Localization.h"

#include <cstdlib>

namespace {

std::string environmentOr(const char* name, std::string fallback)
{
    const char* value = std::getenv(name);
    // The null test comes first because getenv gives null for an unset name; a variable set to
    // nothing also yields the fallback.
    return value && *value ? std::string(value) : std::move(fallback);
}

}

store::StoreConfiguration builtStoreConfiguration()
{
    store::StoreConfiguration configuration;
    configuration.applicationIdentifier = ZELVIO_APPLICATION_IDENTIFIER;
    configuration.clientKey = ZELVIO_CLIENT_KEY;
    configuration.serverUrl = environmentOr("ZELVIO_SERVER_URL", ZELVIO_SERVER_URL);
    configuration.certificateAuthorityFile = environmentOr("ZELVIO_STORE_CA_FILE", "");
    configuration.languages = kit::preferredLanguages();
    configuration.loadWait = loadWait;
    configuration.uploadWait = uploadWait;
    // One try of an upload may take the whole of its wait.
    configuration.timeout = uploadWait;
    return configuration;
}
