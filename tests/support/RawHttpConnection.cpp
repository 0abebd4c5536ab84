/*
 * Sends raw bytes to a loopback port and collects what comes back without interpreting it. The
 * constructor connects once; sending and reading then share that socket, and m_closed remembers
 * that the peer's end was reached. Splitting a collected answer into responses works on the text
 * alone and needs no connection.
 */
#include "support/RawHttpConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testsupport {

RawHttpConnection::RawHttpConnection(unsigned short port)
    : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    if (m_socket < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A destructor does not run for an object whose constructor throws, so a failed connect has to
    // close the socket here.
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_socket);
        throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
    }
}

RawHttpConnection::~RawHttpConnection()
{
    ::close(m_socket);
}

void RawHttpConnection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE, which is thrown below,
        // instead of raising a SIGPIPE that would end the test process. The call may take only
        // part of the bytes; the loop sends the rest.
        auto sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            throw std::runtime_error(std::string("send: ") + std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::string RawHttpConnection::readUntilClosed(std::chrono::milliseconds timeout)
{
    std::string answer;
    // One deadline covers the whole call: with 20 s given and bytes arriving after 5 s, the next
    // poll waits at most 15 s.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_closed) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{m_socket, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[16 * 1024];
        auto count = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero is the peer's orderly end. An error such as a reset also counts as closed, and the
        // bytes read before it are still returned.
        if (count <= 0)
            m_closed = true;
        else
            answer.append(buffer, static_cast<std::size_t>(count));
    }
    return answer;
}

namespace {

std::size_t contentLength(std::string_view head)
{
    std::string lower(head);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading line break keeps a name such as X-Content-Length from matching.
    auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // stoul skips the space after the colon and stops at the line's end.
    return std::stoul(lower.substr(at + std::strlen("\r\ncontent-length:")));
}

}

std::vector<std::string> statusLines(const std::string& answer)
{
    // Responses follow each other: a head up to the empty line, then Content-Length bytes.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (answer.compare(at, 7, "HTTP/1.") == 0) {
        auto headEnd = answer.find("\r\n\r\n", at);
        if (headEnd == std::string::npos)
            break;
        lines.push_back(answer.substr(at, answer.find("\r\n", at) - at));
        // For a 34-byte head and "Content-Length: 2" the next response starts at 34 + 4 + 2 = 40.
        at = headEnd + 4 + contentLength(std::string_view(answer).substr(at, headEnd - at));
    }
    return lines;
}

}
