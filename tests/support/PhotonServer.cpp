/*
 * Runs a Python HTTP server as a child process, steered by signals and observed through files in a
 * temporary folder. The child announces its port in a ready file that start() polls for, and its
 * request log is read back by requests(). An m_pid above 0 stands for a child not yet reaped,
 * while m_port outlives a stop, so url() stays the same across a restart.
 */
#include "support/PhotonServer.h"

#include "support/LoggedProcess.h"
#include "support/Polling.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// The port the server wrote into `ready` once it listened; 0 until then.
unsigned short announcedPort(const std::filesystem::path& ready)
{
    std::ifstream file(ready);
    unsigned port = 0;
    // A file that is missing, or holds no number yet, fails the extraction and gives 0.
    return file >> port ? static_cast<unsigned short>(port) : 0;
}

}

PhotonServer::PhotonServer() { start(); }

PhotonServer::~PhotonServer() { stop(); }

void PhotonServer::start()
{
    if (m_pid > 0)
        return;
    auto ready = m_folder.path() / "ready";
    // A ready file left by an earlier run would announce a port before the new process listens.
    std::filesystem::remove(ready);
    // m_port is 0 at the first start; later starts pass the port learnt then.
    std::vector<std::string> command = {"/usr/bin/python3", (sourceDir() / "tests/support/photon_server.py").string(),
        "--port", std::to_string(m_port), "--features", (sourceDir() / "tests/support/data/photon-features.json").string(),
        "--log", (m_folder.path() / "requests.log").string(), "--ready", ready.string()};
    m_pid = startLoggedProcess(std::move(command), m_folder.path() / "server.log");
    unsigned short port = 0;
    bool started = pollUntil([&] {
        // A child that exits early ends the wait at once instead of after 20 s. It is reaped here,
        // and the -1 keeps stop() from signalling a pid that is no longer ours.
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        return (port = announcedPort(ready)) != 0;
    }, std::chrono::seconds(20));
    if (!started || m_pid < 0)
        throw std::runtime_error("the Photon server (tests/support/photon_server.py) did not start");
    m_port = port;
}

void PhotonServer::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // A paused server gets the signal only once it runs again.
    ::kill(m_pid, SIGCONT);
    bool ended = pollUntil([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }, std::chrono::seconds(5));
    if (!ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

void PhotonServer::pause()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGSTOP);
}

void PhotonServer::resume()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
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
