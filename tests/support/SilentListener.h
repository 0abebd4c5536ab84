#pragma once

// SilentListener: a listening TCP socket on a loopback (or given) address that never
// speaks. Connections complete in the kernel's backlog and then hear nothing, so a client
// waits on it until its own timeout, or until the test hangs up on it.
//
//   testsupport::SilentListener listener;
//   configure("http://127.0.0.1:" + std::to_string(listener.port()) + "/");
//   ...
//   ASSERT_TRUE(listener.hasConnection(20s));   // the client is waiting
//   listener.hangUp();                          // its read fails at once

#include "base/FileDescriptor.h"

#include <chrono>
#include <string>

namespace testsupport {

class SilentListener {
public:
    explicit SilentListener(const std::string& address = "127.0.0.1");

    int port() const { return m_port; }

    // Whether a connection is waiting in the backlog, waiting up to `timeout` for one.
    bool hasConnection(std::chrono::milliseconds timeout = std::chrono::milliseconds(0)) const;

    // Takes the oldest waiting connection and closes it.
    void hangUp();

private:
    base::FileDescriptor m_socket;
    int m_port = 0;
};

// A loopback port with nothing listening on it.
int closedPort();

}
