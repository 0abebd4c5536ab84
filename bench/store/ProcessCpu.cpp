/*
 * Reads CPU time from Linux's /proc, finds a child process by name and counts the cores this
 * process may use. Both CPU readings go through taskMicroseconds, for every listed thread or just
 * the main one. A file that cannot be read gives an empty line, which counts as zero time or as no
 * match.
 */
#include "store/ProcessCpu.h"

#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace storebench {

namespace {

std::string firstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

double taskMicroseconds(const std::filesystem::path& task)
{
    // The first field is the time spent on the CPU in nanoseconds: 2500000 gives 2500
    // microseconds.
    std::istringstream fields(firstLine(task / "schedstat"));
    double nanoseconds = 0;
    return fields >> nanoseconds ? nanoseconds / 1000.0 : 0;
}

}

double ProcessCpu::microseconds() const
{
    std::error_code error;
    double total = 0;
    auto tasks = std::filesystem::path("/proc") / std::to_string(m_pid) / "task";
    // Sums the threads listed at this moment; one that has already ended adds nothing.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error))
        total += taskMicroseconds(task.path());
    return total;
}

double ProcessCpu::mainThreadMicroseconds() const
{
    // On Linux the main thread's id equals the process id, hence pid twice in the path.
    auto pid = std::to_string(m_pid);
    return taskMicroseconds(std::filesystem::path("/proc") / pid / "task" / pid);
}

// Returns the first direct child whose name matches exactly, or -1. The kernel cuts COMM to 15
// characters, so a longer name never matches.
pid_t childNamed(const std::string& name)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        // /proc/PID/stat: "PID (COMM) STATE PPID ..."; COMM may hold spaces, so split at
        // the last ')'.
        auto stat = firstLine(entry.path() / "stat");
        auto open = stat.find('(');
        auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == ::getpid() && stat.substr(open + 1, close - open - 1) == name)
            return static_cast<pid_t>(std::stol(stat.substr(0, open)));
    }
    return -1;
}

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask respects limits such as taskset; the online count is the fallback.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    return CPU_COUNT(&set);
}

}
