/*
 * Picks the place provider from the environment, building a new one at each call.
 */
#include "kit/PlaceProvider.h"

#include "kit/GazetteerPlaceProvider.h"
#include "kit/PhotonPlaceProvider.h"

#include <cstdlib>

namespace kit {

std::shared_ptr<PlaceProvider> placeProviderFromSettings()
{
    const char* url = std::getenv("ZELVIO_PHOTON_URL");
    // An unset variable gives null, so the pointer is tested first.
    if (url && *url)
        return std::make_shared<PhotonPlaceProvider>(url);
    return std::make_shared<GazetteerPlaceProvider>();
}

}
