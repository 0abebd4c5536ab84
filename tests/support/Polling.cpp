/*
 * Waits on the main run loop with a timer that re-arms itself, so the loop keeps waking for a
 * condition that posts nothing.
 */
#include "support/Polling.h"

#include "kit/RunLoop.h"

#include <memory>

namespace testsupport {

bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout, std::chrono::milliseconds interval)
{
    auto& loop = kit::RunLoop::main();
    auto timer = std::make_shared<kit::RunLoop::TimerId>(0);
    auto alive = std::make_shared<bool>(true);
    // The function refers to itself through a weak pointer; a strong one would form a cycle that
    // is never freed.
    auto tickHolder = std::make_shared<std::function<void()>>();
    *tickHolder = [&loop, timer, alive, interval, weak = std::weak_ptr(tickHolder)] {
        if (!*alive)
            return;
        if (auto next = weak.lock())
            *timer = loop.schedule(interval, *next);
    };
    *timer = loop.schedule(interval, *tickHolder);
    bool held = loop.runUntil(condition, timeout);
    *alive = false;
    loop.cancel(*timer);
    return held;
}

}
