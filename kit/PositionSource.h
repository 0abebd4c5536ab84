#pragma once

// PositionSource: where the device's positions come from. The LocationService starts
// one while anyone wants updates and stops it when no one does.
//
//   service.setPositionSource(std::make_shared<kit::FixedPositionSource>(kit::LocationCoordinate2D{41.3870, 2.1701}));
//
// start() hands a report function that the source calls on the main thread, never from
// within start() itself, with each new position. The shell has one that reads NMEA
// sentences through Qt Positioning.

#include "kit/Location.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

class PositionSource {
public:
    using Report = std::function<void(Location)>;
    virtual ~PositionSource() = default;
    virtual void start(Report report) = 0;
    virtual void stop() = 0;
};

// A device that stays at one place: reports it once after each start.
class FixedPositionSource : public PositionSource {
public:
    explicit FixedPositionSource(LocationCoordinate2D coordinate) : m_coordinate(coordinate) {}
    ~FixedPositionSource() override;

    LocationCoordinate2D coordinate() const { return m_coordinate; }
    void start(Report report) override;
    void stop() override;

private:
    LocationCoordinate2D m_coordinate;
    std::uint64_t m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}
