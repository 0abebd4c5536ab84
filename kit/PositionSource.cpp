#include "kit/PositionSource.h"

#include "kit/RunLoop.h"

namespace kit {

FixedPositionSource::~FixedPositionSource() { *m_alive = false; }

void FixedPositionSource::start(Report report)
{
    auto generation = ++m_generation;
    std::weak_ptr<bool> alive = m_alive;
    RunLoop::main().post([this, alive, generation, report = std::move(report), coordinate = m_coordinate] {
        // A stop (or a new start) after this report was queued cancels it.
        if (alive.expired() || generation != m_generation)
            return;
        report(Location{coordinate, 5, std::chrono::system_clock::now()});
    });
}

void FixedPositionSource::stop() { ++m_generation; }

}
