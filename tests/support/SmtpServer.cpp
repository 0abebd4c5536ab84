#include "support/SmtpServer.h"

#include "support/LoggedProcess.h"
#include "support/Polling.h"

#include "base/FileDescriptor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

// SOCK_CLOEXEC keeps these sockets out of the programs the tests start, which could otherwise hold
// a port open after the test has closed it.
base::FileDescriptor tcpSocket()
{
    return base::FileDescriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

sockaddr_in loopback(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}

// Binding to port 0 lets the kernel choose a free port, and getsockname tells which. The socket is
// closed on return, so the port is not reserved: another process can take it before the caller
// binds it.
unsigned short freeLoopbackPort()
{
    auto socket = tcpSocket();
    auto address = loopback(0);
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    socklen_t length = sizeof address;
    ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A completed connect is the whole check; no byte is exchanged, and the connection is dropped on
// return.
bool acceptsConnections(unsigned short port)
{
    auto socket = tcpSocket();
    auto address = loopback(port);
    return ::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

SmtpServer::SmtpServer()
{
    launch({});
}

SmtpServer::SmtpServer(Tls tls)
{
    launch({"--tlscert", tls.certificate.string(), "--tlskey", tls.key.string()});
}

// The free port is let go before aiosmtpd binds it, so another process may take it in
// between: aiosmtpd then exits at once, and the next try takes another port.
void SmtpServer::launch(const std::vector<std::string>& arguments)
{
    constexpr int tries = 5;
    for (int attempt = 0; attempt < tries; ++attempt) {
        m_port = freeLoopbackPort();
        if (launchOnPort(arguments))
            return;
    }
    throw std::runtime_error("the SMTP server (python3 -m aiosmtpd) did not start");
}

bool SmtpServer::launchOnPort(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"/usr/bin/python3", "-m", "aiosmtpd", "-n", "-l",
        "127.0.0.1:" + std::to_string(m_port)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The handler class takes the maildir folder as its last argument.
    command.insert(command.end(), {"-c", "aiosmtpd.handlers.Mailbox", (m_folder.path() / "mail").string()});
    // The server's own messages (a refused handshake is expected in some tests) go to a
    // file beside the mailbox, not into the test's output.
    m_pid = startLoggedProcess(std::move(command), m_folder.path() / "aiosmtpd.log");
    bool ready = pollUntil([this] {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        return acceptsConnections(m_port);
    }, std::chrono::seconds(20));
    if (!ready && m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        throw std::runtime_error("the SMTP server (python3 -m aiosmtpd) did not listen within 20 s");
    }
    return m_pid > 0;
}

SmtpServer::~SmtpServer()
{
    if (m_pid > 0)
        stopLoggedProcess(m_pid, std::chrono::seconds(5));
}

std::string SmtpServer::url() const
{
    return "smtp://127.0.0.1:" + std::to_string(m_port);
}

std::vector<std::string> SmtpServer::messages() const
{
    // A maildir delivers into tmp/ and renames into new/, so new/ holds whole messages.
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code passed, a folder that does not exist yet gives an empty list instead of
    // an exception, so tests can poll before the first mail arrives.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path() / "mail" / "new", error))
        files.push_back(entry.path());
    // Directory order is unspecified, so the files' modification times give the order of arrival.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
    });
    std::vector<std::string> messages;
    for (const auto& file : files)
        messages.push_back(readFile(file));
    return messages;
}

}
