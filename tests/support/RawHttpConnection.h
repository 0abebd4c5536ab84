#pragma once

// RawHttpConnection: one plain TCP connection to a loopback port, for tests that must
// send bytes no HTTP library would (conflicting length headers, a smuggled request).
//
//   testsupport::RawHttpConnection connection(store.port());
//   connection.send("POST /classes/Event HTTP/1.1\r\nHost: x\r\n...\r\n\r\n...");
//   std::string answer = connection.readUntilClosed();     // everything the peer sent
//   EXPECT_EQ(testsupport::statusLines(answer).size(), 1u);
//
// readUntilClosed() returns when the peer closes the connection, or after `timeout`
// with what arrived so far (isClosed() tells which). Throws std::runtime_error when the
// connection cannot be made.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class RawHttpConnection {
public:
    explicit RawHttpConnection(unsigned short port);
    ~RawHttpConnection();
    RawHttpConnection(const RawHttpConnection&) = delete;
    RawHttpConnection& operator=(const RawHttpConnection&) = delete;

    void send(std::string_view bytes);
    std::string readUntilClosed(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool isClosed() const { return m_closed; }

private:
    int m_socket = -1;
    bool m_closed = false;
};

// The status line of every response in `answer` ("HTTP/1.1 400 Bad Request"), in order.
std::vector<std::string> statusLines(const std::string& answer);

}
