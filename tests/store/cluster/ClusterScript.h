#pragma once

// scripts/cluster.sh as a person runs it from a terminal: in a process group of its own,
// its output read as it comes, Ctrl-C as SIGINT to the group.
//
//   auto ports = freshPorts();
//   ClusterScript script(folder, ports);                  // or "" for a folder of its own
//   script.waitForOutput("Ctrl-C stops everything", 120s);
//   auto authority = printed(script.output(), "CA file for the client");
//   EXPECT_EQ(script.interrupt(60s), 0);

#include "support/SmtpServer.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace clusterscript {

// The processes whose command line names `text` (the cluster's folder is in every part's:
// the instances' --data, nginx's -p, PostgreSQL's -D).
inline std::vector<std::string> processesNaming(const std::string& text)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        if (std::atoi(entry.path().filename().c_str()) <= 0 || entry.path().filename() == std::to_string(::getpid()))
            continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        // A process that ends between the listing and the read fails the read (ESRCH):
        // copied through the stream, that is an empty line rather than an exception.
        std::ostringstream read;
        read << file.rdbuf();
        std::string line = read.str();
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(text) != std::string::npos)
            found.push_back(entry.path().filename().string() + ": " + line);
    }
    return found;
}

// The script, run in a process group of its own as a terminal runs a command, with its
// output read as it comes.
class ClusterScript {
public:
    struct Ports {
        unsigned short balancer;
        std::vector<unsigned short> instances;
        unsigned short postgres;
    };

    // `folder` empty: the script makes a temporary folder of its own under `temporaryFolders`.
    ClusterScript(const std::filesystem::path& folder, const Ports& ports,
        const std::filesystem::path& temporaryFolders = std::filesystem::temp_directory_path())
    {
        std::string instancePorts;
        for (auto port : ports.instances)
            instancePorts += (instancePorts.empty() ? "" : ",") + std::to_string(port);
        std::vector<std::string> arguments = {"/bin/bash", (testsupport::sourceDir() / "scripts" / "cluster.sh").string(),
            "--port", std::to_string(ports.balancer), "--instance-ports", instancePorts, "--postgres-port",
            std::to_string(ports.postgres)};
        if (!folder.empty())
            arguments.insert(arguments.end(), {"--folder", folder.string()});
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("ClusterScript: no pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(ends[1], STDERR_FILENO);
            // The test's own build, as built.
            ::setenv("ZELVIO_RUN_NO_BUILD", "1", 1);
            ::setenv("ZELVIO_BUILD_DIR", testsupport::binaryDir().c_str(), 1);
            ::setenv("TMPDIR", temporaryFolders.c_str(), 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::setpgid(m_pid, m_pid); // also here, so that the group exists before any signal
        m_group = m_pid;
        ::close(ends[1]);
        m_output = ends[0];
    }

    // A test that failed half-way still stops the cluster the script's way: PostgreSQL
    // runs in a session of its own, out of reach of a signal to the group.
    ~ClusterScript()
    {
        if (m_pid > 0 && interrupt(std::chrono::seconds(60)) == -1) {
            ::kill(-m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }

    pid_t group() const { return m_group; }
    const std::string& output() const { return m_text; }

    // Reads the output until it holds `text` or the script ends; whether it does.
    bool waitForOutput(const std::string& text, std::chrono::seconds limit)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_text.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (!readSome())
                return m_text.find(text) != std::string::npos;
        }
        return m_text.find(text) != std::string::npos;
    }

    // Ctrl-C in the terminal: SIGINT to the whole group. The script's exit status, or -1
    // when it did not end within `limit`.
    int interrupt(std::chrono::seconds limit)
    {
        ::kill(-m_pid, SIGINT);
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (readSome() && std::chrono::steady_clock::now() < deadline) {
        }
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::poll(nullptr, 0, 50);
        }
        return -1;
    }

private:
    // Whether the output is still open.
    bool readSome()
    {
        pollfd readable{m_output, POLLIN, 0};
        if (::poll(&readable, 1, 200) <= 0)
            return true;
        char buffer[4096];
        auto count = ::read(m_output, buffer, sizeof buffer);
        if (count > 0)
            m_text.append(buffer, static_cast<std::size_t>(count));
        return count > 0;
    }

    pid_t m_pid = -1;
    pid_t m_group = -1;
    int m_output = -1;
    std::string m_text;
};

// Five loopback ports that were free a moment ago, all different.
inline ClusterScript::Ports freshPorts()
{
    std::set<unsigned short> taken;
    auto next = [&] {
        unsigned short port;
        do
            port = testsupport::freeLoopbackPort();
        while (!taken.insert(port).second);
        return port;
    };
    ClusterScript::Ports ports;
    ports.balancer = next();
    ports.instances = {next(), next(), next()};
    ports.postgres = next();
    return ports;
}

inline std::string printed(const std::string& output, const std::string& label)
{
    std::smatch match;
    std::regex line(label + R"(:\s+(\S+))");
    return std::regex_search(output, match, line) ? match[1].str() : std::string();
}

}
