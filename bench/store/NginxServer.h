#pragma once

// NginxServer: Debian's nginx serving one folder on a loopback port, as the static-file
// baseline. Its configuration, logs and temporary files live in a folder of its own;
// the process is stopped when the object dies. Throws std::runtime_error when nginx
// does not come up. `workers` worker processes: as many as the service has threads, so
// that both sides get the same share of the machine.

#include "support/TestPaths.h"

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace storebench {

class NginxServer {
public:
    NginxServer(const std::filesystem::path& root, int workers);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    testsupport::TemporaryFolder m_folder;
    unsigned short m_port = 0;
    pid_t m_pid = -1;
};

}
