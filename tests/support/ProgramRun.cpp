/*
 * Runs a program with both its output streams in one pipe, reads until end of file or the
 * deadline, and then reaps it. The end of the pipe counts as the end of the program, so a
 * grandchild that keeps the pipe open prolongs the run, up to the limit.
 */
#include "support/ProgramRun.h"

#include "support/TestPaths.h"

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ProgramExit runToExit(std::vector<std::string> arguments, std::chrono::seconds limit)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    ProgramExit result;
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        // Waiting at most 100 ms at a time lets the deadline be checked while the program is
        // silent.
        pollfd readable{ends[0], POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        char buffer[4096];
        auto count = ::read(ends[0], buffer, sizeof buffer);
        if (count > 0)
            result.output.append(buffer, static_cast<std::size_t>(count));
        // read gives 0 only when no write end is open, which is why the parent closed its own
        // above.
        ended = count == 0;
    }
    ::close(ends[0]);
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (ended && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

std::filesystem::path storeBinary()
{
    return binaryDir() / "store" / "server" / "zelvio-store";
}

}
