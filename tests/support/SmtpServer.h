#pragma once

// SmtpServer: a real SMTP server for tests, Debian's python3-aiosmtpd, listening on a
// free loopback port and storing every message it receives as a file in a maildir.
//
//   testsupport::SmtpServer smtp;                         // started, ready to accept
//   store.start({"--mail-url", smtp.url()});
//   ASSERT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() == 1; }, 10s));
//   std::string mail = smtp.messages()[0];
//
// With a certificate and key it offers STARTTLS and accepts mail only after it.
//
// The server is stopped (SIGTERM, then SIGKILL) and its folder removed when the object
// dies. Construction throws std::runtime_error when the server cannot be started.

#include "support/TestPaths.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class SmtpServer {
public:
    struct Tls {
        std::filesystem::path certificate;
        std::filesystem::path key;
    };

    SmtpServer();
    explicit SmtpServer(Tls tls);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    unsigned short port() const { return m_port; }
    std::string url() const; // "smtp://127.0.0.1:PORT"

    // Every message received so far, whole (headers and body), oldest first.
    std::vector<std::string> messages() const;

private:
    void launch(const std::vector<std::string>& arguments);
    bool launchOnPort(const std::vector<std::string>& arguments);

    TemporaryFolder m_folder;
    unsigned short m_port = 0;
    pid_t m_pid = -1;
};

// A port on 127.0.0.1 that was free a moment ago.
unsigned short freeLoopbackPort();

// Whether something accepts TCP connections on 127.0.0.1:port.
bool acceptsConnections(unsigned short port);

}
