#pragma once

// TerminationWatcher: a close request from outside (SIGTERM, SIGINT: a session ending, a
// test, Ctrl+C in the terminal) quits Qt's event loop, so that the program unwinds as
// when its window is closed and ends with exit code 0.
//
//   shell::TerminationWatcher termination;   // first, before any thread is started
//   QApplication qt(argc, argv);
//   termination.start();                     // once Qt's loop exists
//
// The signals are blocked in the constructor (threads started later inherit that) and
// read from a signal file descriptor on Qt's thread, so no signal handler runs at an
// arbitrary point. The descriptor is closed, and the signals unblocked, on destruction.

#include "base/FileDescriptor.h"

#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace shell {

class TerminationWatcher : public QObject {
public:
    TerminationWatcher();
    ~TerminationWatcher() override;
    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

    void start();

private:
    void signalled();

    sigset_t m_signals{};
    sigset_t m_previous{};
    base::FileDescriptor m_descriptor;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}
