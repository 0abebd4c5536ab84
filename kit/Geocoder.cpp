/*
 * Counts a request before passing it on, as the provider may answer at any time; the callback
 * shares the counter, so it can outlive the geocoder.
 */
#include "kit/Geocoder.h"

#include "kit/Application.h"
#include "kit/PlaceProvider.h"

namespace kit {

void Geocoder::geocodeAddressString(const std::string& address, Completion completion)
{
    ++*m_pending;
    Application::shared().placeProvider()->geocode(
        address, [pending = m_pending, completion = std::move(completion)](base::Result<std::vector<PlacemarkPtr>> places) {
            --*pending;
            completion(std::move(places));
        });
}

}
