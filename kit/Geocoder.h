#pragma once

// Geocoder: forward geocoding of an address text into placemarks.
//
//   auto geocoder = std::make_shared<kit::Geocoder>();
//   geocoder->geocodeAddressString(event->location, [](base::Result<std::vector<kit::PlacemarkPtr>> places) {
//       if (!places) base::log(places.error().message);
//   });
//
// The answer comes once, on the main thread, from the application's place provider; an
// address that names no place is an Error (notFound, reason "no_result"). The completion runs
// even when the geocoder is gone by then, as the platform's does.

#include "kit/Placemark.h"
#include "base/Result.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

class Geocoder {
public:
    using Completion = std::function<void(base::Result<std::vector<PlacemarkPtr>>)>;

    void geocodeAddressString(const std::string& address, Completion completion);
    // Whether an answer is still to come.
    bool isGeocoding() const { return *m_pending > 0; }

private:
    std::shared_ptr<int> m_pending = std::make_shared<int>(0);
};

}
