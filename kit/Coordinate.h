#pragma once

// Places on the Earth in WGS84 degrees, and the regions a map shows.
//
//   kit::CoordinateRegion home{{41.392101, 2.162692}, {0.08, 0.08}};
//   mapView->setRegion(home, kit::Animated::yes);
//
// A region is a centre and a span: the latitudes and longitudes it covers, in degrees.

#include <cmath>

namespace kit {

struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const LocationCoordinate2D&, const LocationCoordinate2D&) = default;
};

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    friend bool operator==(const CoordinateSpan&, const CoordinateSpan&) = default;
};

struct CoordinateRegion {
    LocationCoordinate2D center;
    CoordinateSpan span;
    friend bool operator==(const CoordinateRegion&, const CoordinateRegion&) = default;

    // Whether `coordinate` lies inside the region (edges included).
    bool contains(LocationCoordinate2D coordinate) const
    {
        return std::abs(coordinate.latitude - center.latitude) <= span.latitudeDelta / 2
            && std::abs(coordinate.longitude - center.longitude) <= span.longitudeDelta / 2;
    }
};

// Whether `coordinate` is a place on the Earth (latitude within ±90, longitude within ±180).
inline bool isValidCoordinate(LocationCoordinate2D coordinate)
{
    return std::abs(coordinate.latitude) <= 90 && std::abs(coordinate.longitude) <= 180;
}

}
