#pragma once

// MapAnimator: which region a map is drawn at. A region change the program asked to be
// animated glides there from the region drawn before it over `duration`; any other change
// is drawn at once. The painter asks once per frame; the canvas keeps repainting while
// isAnimating().
//
//   kit::CoordinateRegion drawn = animator.regionToDraw(map);

#include "kit/Coordinate.h"
#include "kit/MapView.h"

#include <chrono>
#include <map>

namespace shell {

class MapAnimator {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds duration{300};

    kit::CoordinateRegion regionToDraw(const kit::MapView& map);
    bool isAnimating() const;

private:
    struct Track {
        int changeCount = -1;
        kit::CoordinateRegion from;
        kit::CoordinateRegion to;
        kit::CoordinateRegion lastDrawn;
        Clock::time_point start;
        bool animating = false;
    };
    std::map<const kit::MapView*, Track> m_tracks;
};

}
