/*
 * Keeps one track per map, keyed by its address, and computes from it the region for the current
 * moment. A new change count restarts the track, and each call stores the region it returns, so a
 * change in the middle of a glide starts from what was last drawn.
 */
#include "shell/MapAnimator.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

double mix(double a, double b, double t) { return a + (b - a) * t; }

// Spans zoom geometrically, so that zooming in and out feel alike.
double mixSpan(double a, double b, double t) { return a * std::pow(b / a, t); }

// Halfway from span 4 to span 1 is 2, not 2.5; the starting span must not be zero.
kit::CoordinateRegion between(const kit::CoordinateRegion& a, const kit::CoordinateRegion& b, double t)
{
    return {{mix(a.center.latitude, b.center.latitude, t), mix(a.center.longitude, b.center.longitude, t)},
            {mixSpan(a.span.latitudeDelta, b.span.latitudeDelta, t), mixSpan(a.span.longitudeDelta, b.span.longitudeDelta, t)}};
}

}

kit::CoordinateRegion MapAnimator::regionToDraw(const kit::MapView& map)
{
    Track& track = m_tracks[&map];
    auto now = Clock::now();
    if (track.changeCount != map.regionChangeCount()) {
        // The count starts at -1, so a map's first region appears without a glide.
        bool first = track.changeCount < 0;
        track.changeCount = map.regionChangeCount();
        track.animating = !first && map.wasLastRegionChangeAnimated();
        track.from = track.lastDrawn;
        track.to = map.region();
        track.start = now;
    }
    kit::CoordinateRegion drawn = map.region();
    if (track.animating) {
        double t = std::chrono::duration<double>(now - track.start) / duration;
        if (t >= 1) {
            track.animating = false;
        } else {
            // Eases both ends: at t 0.25 the glide has covered about 0.16 of the way.
            double eased = t * t * (3 - 2 * t);
            drawn = between(track.from, track.to, eased);
        }
    }
    track.lastDrawn = drawn;
    return drawn;
}

bool MapAnimator::isAnimating() const
{
    // The flags change only in regionToDraw, so a finished glide counts as running until the next
    // draw.
    return std::any_of(m_tracks.begin(), m_tracks.end(), [](const auto& entry) { return entry.second.animating; });
}

}
