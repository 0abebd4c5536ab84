#include "support/PhotonServer.h"

#include "support/LoggedProcess.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace testsupport {

PhotonServer::PhotonServer() : m_port(freeLoopbackPort()) { start(); }

PhotonServer::~PhotonServer() { stop(); }

void PhotonServer::start()
{
    if (m_pid > 0)
        return;
    std::vector<std::string> command = {"/usr/bin/python3", (sourceDir() / "tests/support/photon_server.py").string(),
        "--port", std::to_string(m_port), "--features", (sourceDir() / "tests/support/data/photon-features.json").string(),
        "--log", (m_folder.path() / "requests.log").string()};
    m_pid = startLoggedProcess(std::move(command), m_folder.path() / "server.log");
    bool ready = pollUntil([this] {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        return acceptsConnections(m_port);
    }, std::chrono::seconds(20));
    if (!ready || m_pid < 0)
        throw std::runtime_error("the Photon server (tests/support/photon_server.py) did not start");
}

void PhotonServer::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    bool ended = pollUntil([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }, std::chrono::seconds(5));
    if (!ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

std::string PhotonServer::url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

std::vector<std::string> PhotonServer::requests() const
{
    std::vector<std::string> lines;
    std::ifstream file(m_folder.path() / "requests.log");
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

}
