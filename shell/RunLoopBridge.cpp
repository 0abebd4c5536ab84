#include "shell/RunLoopBridge.h"

#include "kit/RunLoop.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

namespace shell {

namespace detail {

// Shared with the kit's wake-up handler, which runs on whichever thread posted and may
// still be running when the bridge goes away: the target is cleared under the mutex.
struct WakeState {
    std::mutex mutex;
    RunLoopBridge* target = nullptr;
    std::atomic<bool> queued = false;
};

}

RunLoopBridge::RunLoopBridge() : m_wake(std::make_shared<detail::WakeState>())
{
    auto& loop = kit::RunLoop::main();
    loop.adoptCurrentThread();
    m_wake->target = this;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RunLoopBridge::turn);
    loop.setWakeupHandler([wake = m_wake] {
        // One queued turn at a time is enough: a turn runs everything posted before it.
        if (wake->queued.exchange(true))
            return;
        std::lock_guard lock(wake->mutex);
        if (wake->target)
            QMetaObject::invokeMethod(wake->target, &RunLoopBridge::turn, Qt::QueuedConnection);
    });
    // Work posted before the bridge existed.
    m_wake->queued = true;
    QMetaObject::invokeMethod(this, &RunLoopBridge::turn, Qt::QueuedConnection);
}

RunLoopBridge::~RunLoopBridge()
{
    kit::RunLoop::main().setWakeupHandler({});
    std::lock_guard lock(m_wake->mutex);
    m_wake->target = nullptr;
}

void RunLoopBridge::turn()
{
    m_wake->queued = false;
    kit::RunLoop::main().runPending();
    armTimer();
    if (m_afterTurn)
        m_afterTurn();
}

void RunLoopBridge::armTimer()
{
    auto due = kit::RunLoop::main().nextTimerDue();
    if (!due) {
        m_timer.stop();
        return;
    }
    using namespace std::chrono;
    auto wait = duration_cast<milliseconds>(*due - kit::RunLoop::Clock::now()) + milliseconds(1);
    m_timer.start(int(std::max<milliseconds::rep>(0, wait.count())));
}

}
