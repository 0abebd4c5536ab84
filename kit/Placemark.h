#pragma once

// Placemark: a place that the geocoder or the place search found, as the platform
// describes one. Shared and never changed once made.
//
//   kit::PlacemarkPtr place = response.mapItems.front().placemark;
//   locationTextField->setText(place->title);
//
// `title` is the place's display address ("Gràcia, Barcelona", "Carrer Major 12, Girona");
// `name` the place itself ("Gràcia"), `locality` its town, `administrativeArea` its
// province, `country` its country. Parts a provider does not know are empty.

#include "kit/Coordinate.h"

#include <memory>
#include <string>

namespace kit {

struct Placemark {
    std::string title;
    LocationCoordinate2D coordinate;
    std::string name;
    std::string locality;
    std::string administrativeArea;
    std::string country;
};

using PlacemarkPtr = std::shared_ptr<const Placemark>;

// One place of a place-search response.
struct MapItem {
    PlacemarkPtr placemark;
};

}
