/*
 * Listens on a port the kernel picks and leaves callers in the backlog, unaccepted, until a
 * hang-up takes one.
 */
#include "support/SilentListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace testsupport {

SilentListener::SilentListener(const std::string& address)
    : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    EXPECT_EQ(::inet_pton(AF_INET, address.c_str(), &bound.sin_addr), 1) << address;
    // The port in the zeroed address is 0, so the kernel picks a free one, which getsockname reads
    // back.
    EXPECT_EQ(::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0) << address;
    EXPECT_EQ(::listen(m_socket.get(), 64), 0);
    socklen_t length = sizeof bound;
    ::getsockname(m_socket.get(), reinterpret_cast<sockaddr*>(&bound), &length);
    m_port = ntohs(bound.sin_port);
}

bool SilentListener::hasConnection(std::chrono::milliseconds timeout) const
{
    // A listening socket polls readable while a connection waits. Nothing is accepted here, so
    // hangUp() can still take it.
    pollfd entry{m_socket.get(), POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(timeout.count())) == 1;
}

void SilentListener::hangUp()
{
    // accept4 blocks while nothing is waiting, so call hasConnection() first.
    base::FileDescriptor caller(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
}

int closedPort()
{
    SilentListener listener;
    return listener.port();
}

}
