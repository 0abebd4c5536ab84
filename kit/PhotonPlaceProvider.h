#pragma once

// PhotonPlaceProvider: place search and geocoding by a Photon-compatible geocoding
// service over HTTP (OpenStreetMap data, with streets and house numbers), chosen by the
// ZELVIO_PHOTON_URL setting (PlaceProvider.h).
//
//   kit::Application::shared().setPlaceProvider(std::make_shared<kit::PhotonPlaceProvider>("http://127.0.0.1:2322/"));
//
// Requests, on the service's documented API (GeoJSON answers):
//   suggestions   GET {base}api?q={fragment}&limit=15
//   resolution    GET {base}api?q={title}, {town}&limit=10      (a fresh look-up, as the
//                 platform's search does; the feature nearest to the suggestion's is the
//                 place; no feature is a failure)
//   geocoding     GET {base}api?q={address}&limit=10          (no feature: notFound, "no_result")
//
// Each feature becomes a placemark: name from "name" (else street and house number),
// locality from "city" (else "town", "village", "county"), administrativeArea from
// "county" or "state", country from "country", coordinate from the point geometry; its
// title joins the name, the street with its number and the locality, each once. An
// unreachable service, a status other than 200 or an answer that is not GeoJSON is an
// Error with a message a person can read.
//
// Requests go one at a time. A suggestion request still waiting for its turn when the
// next suggest() comes is not sent: it is answered at once with the Error "cancelled"
// (the completer only wants the latest fragment), so a word typed while the service is
// slow costs two round trips, not one a letter. Destroying the provider answers what is
// pending, the request on the wire too, with "cancelled".

#include "kit/PlaceProvider.h"
#include "kit/detail/HttpGetter.h"

#include <memory>
#include <string>

namespace kit {

class PhotonPlaceProvider : public PlaceProvider {
public:
    // `baseUrl` ends in a slash: "http://127.0.0.1:2322/".
    explicit PhotonPlaceProvider(std::string baseUrl);

    void suggest(const std::string& fragment, SuggestionsAnswer answer) override;
    void resolve(const LocalSearchCompletion& completion, MapItemsAnswer answer) override;
    void geocode(const std::string& address, PlacemarksAnswer answer) override;

    // The placemarks of a Photon answer's body; an Error when it is not GeoJSON.
    static base::Result<std::vector<PlacemarkPtr>> placemarksFromGeoJson(const std::string& body);

private:
    std::string searchUrl(const std::string& query, int limit) const;
    detail::HttpGetter::RequestId search(const std::string& query, int limit,
                                         std::function<void(base::Result<std::vector<PlacemarkPtr>>)> answer);

    std::string m_baseUrl;
    std::unique_ptr<detail::HttpGetter> m_http = std::make_unique<detail::HttpGetter>();
    detail::HttpGetter::RequestId m_lastSuggestion = 0;
};

}
