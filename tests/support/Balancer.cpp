/*
 * Keeps one nginx process running for the life of the object. The constructor picks a port, has
 * the deployment's script write a configuration for it into the private folder and starts nginx,
 * trying again with another port when it does not come up. m_pid is the state the methods share:
 * positive while there is a child to stop and reap, -1 when there is none.
 */
#include "support/Balancer.h"

#include "support/LoggedProcess.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

// Makes one word for the shell: /tmp/a b becomes '/tmp/a b'. The text must hold no single quote,
// which would end the quoting.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// A file that cannot be opened reads as empty text, so a log not yet written does no harm to an
// error message.
std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}

Balancer::Balancer(Options options)
{
    if (!options.certificates)
        throw std::runtime_error("Balancer: no certificates given");
    // Started as root, nginx's workers run as an unprivileged user that must reach the
    // temporary folders for request bodies inside this private folder.
    std::filesystem::permissions(m_folder.path(), std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    // The port was free a moment ago; another process may take it before nginx binds it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The port is written into the configuration, so each new port needs a new render before
        // the launch.
        m_port = freeLoopbackPort();
        render(options);
        if (launch())
            return;
    }
    throw std::runtime_error("nginx did not start: " + errorLog());
}

Balancer::~Balancer()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // waitpid gives 0 while nginx still runs, and its pid once it has ended, which also reaps it.
    bool ended = pollUntil([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }, 10s);
    if (!ended) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void Balancer::render(const Options& options)
{
    const auto& certificates = *options.certificates;
    auto named = [&](const std::filesystem::path& path) {
        return quoted(options.certificatePaths == CertificatePaths::relative ? path.filename().string() : path.string());
    };
    std::string command = "bash " + quoted((sourceDir() / "deploy" / "render-nginx-config.sh").string())
        + " --out " + quoted(m_folder.path().string()) + " --listen 127.0.0.1:" + std::to_string(m_port)
        + " --server-name localhost --certificate " + named(certificates.serverCertificate()) + " --key "
        + named(certificates.serverKey()) + " --upstream-ca " + named(certificates.authority())
        + " --upstream-name localhost --workers " + std::to_string(options.workers);
    // Bare file names resolve only from the certificates' folder. The && keeps the script from
    // running elsewhere when cd fails.
    if (options.certificatePaths == CertificatePaths::relative)
        command = "cd " + quoted(certificates.authority().parent_path().string()) + " && " + command;
    if (options.accessLog == AccessLog::off)
        command += " --access-log off";
    for (auto port : options.instancePorts)
        command += " --instance 127.0.0.1:" + std::to_string(port);
    if (std::system((command + " >" + quoted((m_folder.path() / "render.log").string()) + " 2>&1").c_str()) != 0)
        throw std::runtime_error("render-nginx-config.sh failed: " + readWhole(m_folder.path() / "render.log"));
}

bool Balancer::launch()
{
    m_pid = startLoggedProcess({"/usr/sbin/nginx", "-p", m_folder.path().string(), "-c",
                                   (m_folder.path() / "nginx.conf").string()},
        m_folder.path() / "nginx.out");
    // Both an exit and an accepting port end the wait. The exit also sets m_pid to -1, which tells
    // the two apart below.
    bool settled = pollUntil([this] {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        return acceptsConnections(m_port);
    }, 20s);
    if (settled && m_pid > 0)
        return true;
    // Still running but not accepting after 20 s. The negative pid addresses the whole process
    // group; the child is reaped here because the next attempt overwrites m_pid.
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    return false;
}

std::vector<std::string> Balancer::accessLog() const
{
    std::vector<std::string> lines;
    std::ifstream file(m_folder.path() / "access.log");
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string Balancer::errorLog() const
{
    return readWhole(m_folder.path() / "error.log") + readWhole(m_folder.path() / "nginx.out");
}

}
