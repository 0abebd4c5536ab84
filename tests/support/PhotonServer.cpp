#include "support/PhotonServer.h"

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
    std::vector<char*> argv;
    for (auto& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string output = (m_folder.path() / "server.log").string();
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot start the Photon server");
    if (m_pid == 0) {
        ::setpgid(0, 0);
        int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (file >= 0) {
            ::dup2(file, STDOUT_FILENO);
            ::dup2(file, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        _exit(127);
    }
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
