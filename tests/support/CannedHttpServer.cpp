/*
 * Builds one answer in the constructor and sends it for each complete request, whatever was asked.
 * An acceptor thread gives each connection a thread of its own running serve, so an idle
 * connection holds up no other. They wait for input in readable, which watches m_stopping, and the
 * destructor relies on that to join them.
 */
#include "support/CannedHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace testsupport {

namespace {

constexpr int pollMilliseconds = 20;   // how soon a stopping server notices

// Waits until `descriptor` can be read, or the server stops: false then.
bool readable(int descriptor, const std::atomic<bool>& stopping)
{
    // poll also returns 1 when the other side has closed; the read that follows then finds the
    // end.
    while (!stopping) {
        pollfd entry{descriptor, POLLIN, 0};
        if (::poll(&entry, 1, pollMilliseconds) == 1)
            return true;
    }
    return false;
}

// The Content-Length of a request head, 0 when it has none.
std::size_t contentLength(std::string head)
{
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The line break in front ties the match to the start of a header line, so X-Content-Length
    // does not match. With it the searched text is 17 characters long; stoul skips the space after
    // the colon.
    auto at = head.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
}

}

CannedHttpServer::CannedHttpServer(int status, std::string body, Ending ending)
    : m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    // A 14-byte body cut short promises 114 bytes.
    std::size_t promised = body.size() + (ending == Ending::cutShort ? 100 : 0);
    m_answer = "HTTP/1.1 " + std::to_string(status) + " Canned\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(promised) + (ending == Ending::cutShort ? "\r\nConnection: close" : "") + "\r\n\r\n" + body;
    // The port stays 0, which lets the system choose a free one; getsockname then tells which.
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
    EXPECT_EQ(::listen(m_listener, 64), 0);
    socklen_t length = sizeof bound;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length);
    m_port = ntohs(bound.sin_port);
    m_acceptor = std::thread([this, ending] {
        while (readable(m_listener, m_stopping)) {
            int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            ++m_accepted;
            std::lock_guard lock(m_mutex);
            m_connections.emplace_back([this, connection, ending] {
                serve(connection);
                if (ending == Ending::cutShort)
                    ::shutdown(connection, SHUT_RDWR);
                ::close(connection);
            });
        }
    });
}

CannedHttpServer::~CannedHttpServer()
{
    // The flag comes first, or the joins would not return. Once the acceptor has ended, nothing is
    // added to m_connections while the loop walks it.
    m_stopping = true;
    m_acceptor.join();
    for (auto& connection : m_connections)
        connection.join();
    ::close(m_listener);
}

// Answers each request on the connection until the client closes it (or, for an answer
// cut short, after the first).
void CannedHttpServer::serve(int connection)
{
    std::string received;
    char buffer[16384];
    while (readable(connection, m_stopping)) {
        auto count = ::read(connection, buffer, sizeof buffer);
        if (count <= 0)
            return;
        received.append(buffer, std::size_t(count));
        for (auto headEnd = received.find("\r\n\r\n"); headEnd != std::string::npos; headEnd = received.find("\r\n\r\n")) {
            // A head of 80 bytes, the 4 of the blank line and a Content-Length of 20 end the
            // request at 104. Bytes beyond that belong to the next request and stay in received.
            std::size_t requestEnd = headEnd + 4 + contentLength(received.substr(0, headEnd));
            if (received.size() < requestEnd)
                break;
            received.erase(0, requestEnd);
            ++m_received;
            // With MSG_NOSIGNAL a client that has gone makes the send fail, where SIGPIPE would
            // end the test process.
            if (::send(connection, m_answer.data(), m_answer.size(), MSG_NOSIGNAL) != ssize_t(m_answer.size()))
                return;
            if (m_answer.find("\r\nConnection: close\r\n") != std::string::npos)
                return;
        }
    }
}

}
