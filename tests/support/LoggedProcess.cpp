/*
 * Forks and execs a helper program with its output in a log file, and ends one by polling for its
 * exit before turning to SIGKILL. The pid that a start returns is the caller's to reap, with the
 * stop function or a waitpid of its own.
 */
#include "support/LoggedProcess.h"

#include "support/Polling.h"

#include <signal.h>
#include <sys/wait.h>

#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

pid_t startLoggedProcess(std::vector<std::string> command, const std::filesystem::path& log)
{
    // Everything the child needs is made before fork: a child of a threaded process may
    // not allocate.
    std::vector<char*> argv;
    for (auto& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string logPath = log.string();
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot start " + command.front());
    if (pid == 0) {
        ::setpgid(0, 0);
        int output = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (output >= 0) {
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        // Reached only when execv fails; _exit leaves alone the exit handlers and stdio buffers
        // copied from the parent.
        _exit(127);
    }
    return pid;
}

void stopLoggedProcess(pid_t pid, std::chrono::seconds grace)
{
    ::kill(pid, SIGTERM);
    // A successful wait also reaps the child, so SIGKILL below goes only to a pid that is still
    // ours.
    if (pollUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, grace))
        return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}
