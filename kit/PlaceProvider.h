#pragma once

// PlaceProvider: who answers the geocoder, the place-search completer and the place
// search. Zelvio has two: GazetteerPlaceProvider, the embedded, offline gazetteer of
// Catalonia (the default), and PhotonPlaceProvider, a Photon-compatible geocoding service
// over HTTP, for street-level coverage.
//
// Every answer comes once, on the main thread, after the call has returned (never from
// inside it), with a result or an Error whose message a person can read; also when the
// service cannot be reached and when the provider is destroyed first. A suggestion request
// that a newer one has made stale may be answered with an Error without being asked (the
// completer only wants the latest fragment's answer).

#include "kit/LocalSearchCompletion.h"
#include "kit/Placemark.h"
#include "base/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class PlaceProvider {
public:
    using SuggestionsAnswer = std::function<void(base::Result<std::vector<LocalSearchCompletion>>)>;
    using MapItemsAnswer = std::function<void(base::Result<std::vector<MapItem>>)>;
    using PlacemarksAnswer = std::function<void(base::Result<std::vector<PlacemarkPtr>>)>;

    virtual ~PlaceProvider() = default;

    // Suggestions for a query fragment, best first (none for an empty fragment).
    virtual void suggest(const std::string& fragment, SuggestionsAnswer answer) = 0;
    // The places a suggestion stands for.
    virtual void resolve(const LocalSearchCompletion& completion, MapItemsAnswer answer) = 0;
    // Forward geocoding: the places an address text names; an Error when it names none.
    virtual void geocode(const std::string& address, PlacemarksAnswer answer) = 0;
};

// The provider the settings choose: a PhotonPlaceProvider at the address in the
// environment variable ZELVIO_PHOTON_URL when it is set and not empty, else the shared
// embedded gazetteer.
std::shared_ptr<PlaceProvider> placeProviderFromSettings();

}
