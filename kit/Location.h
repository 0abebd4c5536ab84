#pragma once

// Location: one position report of the device, and the authorisation a person gives an
// app to use it.

#include "kit/Coordinate.h"

#include <chrono>

namespace kit {

struct Location {
    LocationCoordinate2D coordinate;
    // Radius of uncertainty in metres.
    double horizontalAccuracy = 0;
    std::chrono::system_clock::time_point timestamp;
};

enum class AuthorizationStatus { notDetermined, denied, authorizedWhenInUse };

// Desired accuracies, in metres; `best` asks for the best the device has.
namespace LocationAccuracy {
inline constexpr double best = -1;
inline constexpr double nearestTenMeters = 10;
inline constexpr double kilometer = 1000;
}

}
