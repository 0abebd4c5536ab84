#pragma once

// Running real programs for the shell's tests: a child process with its own environment
// and output file, ended and reaped when the object dies, the display number an Xvfb
// server reports once it listens, and an Xvfb server of the test's own.

#include "support/Polling.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Must stay outside the namespace: declared inside shelltest it would name a different variable.
extern char** environ;

namespace shelltest {

using namespace std::chrono_literals;

// A child's standard input and output from the caller's pipes, instead of nothing to read
// and the output file (which then takes only the standard error).
struct Pipes {
    int input = -1;
    int output = -1;
};

// A child process, ended (SIGTERM, then SIGKILL) and reaped when the object dies.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
          const std::filesystem::path& output, std::optional<int> keepOpen = std::nullopt, Pipes pipes = {})
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            std::string variable = *entry;
            if (!environment.contains(variable.substr(0, variable.find('='))))
                variables.push_back(variable);
        }
        for (const auto& [name, value] : environment)
            variables.push_back(name + "=" + value);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // No terminal to answer on, as for a program started from the desktop's menu.
        if (pipes.input >= 0)
            posix_spawn_file_actions_adddup2(&actions, pipes.input, 0);
        else
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (pipes.output >= 0)
            posix_spawn_file_actions_adddup2(&actions, pipes.output, 1);
        else
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        if (keepOpen)
            posix_spawn_file_actions_adddup2(&actions, *keepOpen, 3);
        std::vector<char*> argv, envp;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        if (!waitForExit(10s)) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void terminate() const { ::kill(m_pid, SIGTERM); }
    // The wait status once the process has ended within `timeout`.
    std::optional<int> waitForExit(std::chrono::seconds timeout)
    {
        if (m_status)
            return m_status;
        testsupport::pollUntil([&] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            return m_status.has_value();
        }, timeout);
        // Once reaped, the number may pass to another process, so the destructor must not signal
        // it.
        if (m_status)
            m_pid = -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

inline std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The display number Xvfb writes to the descriptor given by -displayfd once it listens.
inline std::optional<std::string> readDisplay(int descriptor)
{
    std::string number;
    bool done = false;
    testsupport::pollUntil([&] {
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0)
            return false;
        char buffer[16];
        ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        // End of file or an error means no more digits will come, so polling stops before the 20
        // seconds are up.
        if (got <= 0)
            return done = true;
        number.append(buffer, std::size_t(got));
        // Digits may arrive in pieces and the newline completes them: "9" and then "9\n" give
        // ":99".
        done = number.find('\n') != std::string::npos;
        return done;
    }, 20s);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty())
        return std::nullopt;
    return ":" + number;
}

// An X server of the test's own on a free display (Xvfb, `screen` as "800x900x24"), its
// log in `folder`; ended with the object.
//
// The display is a random one of many, not the lowest free one Xvfb would find itself:
// a server that is ending can still remove the socket of a display it has just given up,
// so a new server on that same number may listen where no client finds it. A number
// already taken makes Xvfb exit at once, and the next try takes another.
class Xvfb {
public:
    Xvfb(const std::filesystem::path& folder, const std::string& screen)
    {
        std::random_device seed;
        std::uniform_int_distribution<int> numbers(1000, 29999);
        for (int attempt = 0; attempt < 8 && !m_display; ++attempt)
            start(folder, screen, ":" + std::to_string(numbers(seed)));
    }

    // ":N" once it listens; none when it did not start.
    const std::optional<std::string>& display() const { return m_display; }

private:
    void start(const std::filesystem::path& folder, const std::string& screen, const std::string& display)
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        m_server.reset();
        m_server = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/Xvfb", display, "-displayfd", "3", "-screen", "0",
                                                                    screen, "-nolisten", "tcp"},
                                           std::map<std::string, std::string>{}, folder / "xvfb.log", pipe[1]);
        ::close(pipe[1]);
        m_display = readDisplay(pipe[0]);
        ::close(pipe[0]);
    }

    std::unique_ptr<Child> m_server;
    std::optional<std::string> m_display;
};

}
