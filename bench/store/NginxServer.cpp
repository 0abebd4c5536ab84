/*
 * Starts nginx as a child process on a free loopback port and stops it again. The constructor
 * opens up the served folder's permissions, then repeats the same steps until a server answers:
 * pick a port, write the configuration, fork and probe. m_pid carries the state between steps: it
 * is positive while there is a child to stop and -1 when there is none. The destructor relies on
 * this to know whether to signal and reap.
 */
#include "store/NginxServer.h"

#include "support/HttpClient.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace storebench {

namespace {

unsigned short freePort()
{
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port 0, which asks the kernel to choose a free one;
    // getsockname then reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

void writeConfig(const std::filesystem::path& file, const std::filesystem::path& prefix,
    const std::filesystem::path& root, unsigned short port, int workers)
{
    std::ofstream config(file);
    // With the daemon off, nginx stays in the foreground, so the pid from fork is its master
    // process and waitpid can tell when it ends.
    config << "daemon off;\nworker_processes " << workers << ";\npid " << (prefix / "nginx.pid").string() << ";\n"
           << "error_log " << (prefix / "error.log").string() << ";\n"
           << "events { worker_connections 1024; }\n"
           << "http {\n  access_log off;\n  keepalive_requests 1000000;\n"
           << "  client_body_temp_path " << (prefix / "body").string() << ";\n"
           << "  proxy_temp_path " << (prefix / "proxy").string() << ";\n"
           << "  fastcgi_temp_path " << (prefix / "fastcgi").string() << ";\n"
           << "  uwsgi_temp_path " << (prefix / "uwsgi").string() << ";\n"
           << "  scgi_temp_path " << (prefix / "scgi").string() << ";\n"
           << "  default_type application/json;\n"
           << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << root.string() << ";\n  }\n}\n";
}

}

NginxServer::NginxServer(const std::filesystem::path& root, int workers)
{
    // Started as root, nginx's workers run as an unprivileged user: they must be able to
    // read the folder (a temporary folder is private to its owner).
    std::filesystem::permissions(root, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    // Only direct entries of the folder are changed; the loop does not descend into subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(root))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::others_read,
            std::filesystem::perm_options::add);
    // The port is released before nginx binds it, so another process may take it in between. Each
    // of up to five attempts picks a new one.
    for (int attempt = 0; attempt < 5 && m_pid < 0; ++attempt) {
        m_port = freePort();
        auto config = m_folder.path() / "nginx.conf";
        writeConfig(config, m_folder.path(), root, m_port, workers);
        pid_t pid = ::fork();
        // If exec fails, _exit ends the child at once, without running the exit handlers or
        // flushing the buffers copied from the parent.
        if (pid == 0) {
            ::execl("/usr/sbin/nginx", "nginx", "-p", m_folder.path().c_str(), "-c", config.c_str(), nullptr);
            ::_exit(127);
        }
        m_pid = pid;
        testsupport::HttpClient probe(baseUrl());
        bool up = false;
        // Up to 200 tries with 10 ms pauses, about two seconds plus the requests themselves. Any
        // status but 0 counts as up, even an error page for "/".
        for (int i = 0; i < 200 && !up; ++i) {
            up = probe.get("/").status != 0;
            if (!up)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Checked even after a good probe, because the answer may have come from another
            // process on that port. If our child has ended, it is reaped here and the outer loop
            // tries again.
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
        }
        // Still running but not answering: it is killed and reaped before the next attempt, or
        // before the throw, after which no destructor would run.
        if (!up && m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    if (m_pid < 0)
        throw std::runtime_error("nginx did not start");
}

// Waiting here reaps the child and lets nginx finish before m_folder, destroyed after this body,
// goes away.
NginxServer::~NginxServer()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

}
