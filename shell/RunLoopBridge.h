#pragma once

// RunLoopBridge: drives the kit's run loop from Qt's event loop.
//
// Qt's thread becomes the kit's main thread. Whenever work is posted to the kit's loop
// (from any thread) the bridge queues a call into Qt's loop that runs the kit's pending
// tasks; a single-shot Qt timer stands in for the kit's earliest timer. After every turn
// `afterTurn` runs (the canvas repaints there), so what is drawn follows the kit's state.
//
//   shell::RunLoopBridge bridge;          // before any kit code runs
//   bridge.setAfterTurn([&] { canvas.update(); });
//
// One bridge per process; destroying it detaches it from the kit's loop.

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace shell {

namespace detail {
struct WakeState;
}

class RunLoopBridge : public QObject {
    Q_OBJECT
public:
    RunLoopBridge();
    ~RunLoopBridge() override;

    void setAfterTurn(std::function<void()> afterTurn) { m_afterTurn = std::move(afterTurn); }

    // Runs whatever the kit has pending now, then re-arms the timer. Called by Qt's loop.
    void turn();

private:
    void armTimer();

    std::shared_ptr<detail::WakeState> m_wake;
    QTimer m_timer;
    std::function<void()> m_afterTurn;
};

}
