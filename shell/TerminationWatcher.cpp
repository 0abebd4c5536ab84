/*
 * Turns SIGTERM and SIGINT into reads on a descriptor that Qt's event loop watches, ending in a
 * quit of that loop.
 */
#include "shell/TerminationWatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/signalfd.h>
#include <unistd.h>

namespace shell {

TerminationWatcher::TerminationWatcher()
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGINT);
    // Blocking comes first: an unblocked signal would take its default action and end the process
    // instead of waiting in the descriptor.
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous);
    m_descriptor = base::FileDescriptor(signalfd(-1, &m_signals, SFD_NONBLOCK | SFD_CLOEXEC));
}

TerminationWatcher::~TerminationWatcher()
{
    m_notifier.reset();
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void TerminationWatcher::start()
{
    if (!m_descriptor.isOpen() || m_notifier)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor.get(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationWatcher::signalled);
}

void TerminationWatcher::signalled()
{
    signalfd_siginfo info{};
    bool any = false;
    // Reads until the non-blocking descriptor is empty, so several pending signals lead to one
    // quit.
    while (::read(m_descriptor.get(), &info, sizeof info) == ssize_t(sizeof info))
        any = true;
    if (any)
        QCoreApplication::quit();
}

}
