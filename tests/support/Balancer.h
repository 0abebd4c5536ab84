#pragma once

// Balancer: Debian's nginx as the load balancer in front of running zelvio-store
// instances, with the configuration the deployment ships (deploy/nginx/*.conf.in filled
// by deploy/render-nginx-config.sh), on a free loopback port, in a folder of its own.
// TLS and HTTP/2 to clients with the given certificate; TLS to the instances, verified
// against `authority` for the name "localhost".
//
//   testsupport::TestCertificates certificates;
//   testsupport::Balancer balancer({.instancePorts = {a.port(), b.port()}, .certificates = &certificates});
//   testsupport::HttpClient http(balancer.baseUrl());    // https://localhost:PORT
//   http.setCaFile(certificates.authority().string());
//   ...
//   auto lines = balancer.accessLog();                   // one line a request, protocol and instance
//
// Construction throws std::runtime_error when nginx does not come up (with its error
// log). nginx is stopped when the object dies.

#include "support/TestCertificates.h"
#include "support/TestPaths.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class Balancer {
public:
    enum class AccessLog { kept, off };
    // How the certificates are named to the script: by their full paths, or as an operator
    // in their folder names them (the script runs there and is given the bare file names).
    enum class CertificatePaths { absolute, relative };

    struct Options {
        std::vector<unsigned short> instancePorts; // zelvio-store instances on 127.0.0.1, with TLS
        const TestCertificates* certificates = nullptr;
        int workers = 2;
        AccessLog accessLog = AccessLog::kept;
        CertificatePaths certificatePaths = CertificatePaths::absolute;
    };

    explicit Balancer(Options options);
    ~Balancer();
    Balancer(const Balancer&) = delete;
    Balancer& operator=(const Balancer&) = delete;

    unsigned short port() const { return m_port; }
    std::string baseUrl() const { return "https://localhost:" + std::to_string(m_port); }

    // The access log so far, one line a finished request: client address, request line,
    // status, the protocol the client spoke, the instance(s) tried and their statuses.
    std::vector<std::string> accessLog() const;
    std::string errorLog() const;

private:
    void render(const Options& options);
    bool launch();

    TemporaryFolder m_folder;
    unsigned short m_port = 0;
    pid_t m_pid = -1;
};

}
