#pragma once

// GazetteerPlaceProvider: the embedded, offline place provider over Zelvio's own
// gazetteer of Catalonia (kit/Gazetteer.h says how it matches and titles places). The
// default provider. Its answers are worked out at once and delivered on the next turn of
// the main run loop.

#include "kit/Gazetteer.h"
#include "kit/PlaceProvider.h"

namespace kit {

class GazetteerPlaceProvider : public PlaceProvider {
public:
    explicit GazetteerPlaceProvider(const Gazetteer& gazetteer = Gazetteer::embedded()) : m_gazetteer(gazetteer) {}

    void suggest(const std::string& fragment, SuggestionsAnswer answer) override;
    void resolve(const LocalSearchCompletion& completion, MapItemsAnswer answer) override;
    void geocode(const std::string& address, PlacemarksAnswer answer) override;

private:
    const Gazetteer& m_gazetteer;
};

}
