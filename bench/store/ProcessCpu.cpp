/*
 * Reads process figures from Linux's /proc and handles core affinity. Most readers take one line
 * or field of a small text file and fall back to a plain value when it is missing, so a process
 * that ends midway gives 0 or is passed over.
 */
#include "store/ProcessCpu.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace storebench {

namespace {

// Gives an empty string when the file cannot be opened, which the callers treat as no data.
std::string firstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The first field of schedstat is the time spent on a CPU, in nanoseconds: 1500000 becomes 1500
// microseconds.
double taskMicroseconds(const std::filesystem::path& task)
{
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
    // With the error code, a folder that cannot be opened gives an empty loop, and so a total of
    // 0. The sum covers the threads listed at this moment.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error))
        total += taskMicroseconds(task.path());
    return total;
}

// On Linux the first thread's id equals the process id, hence the pid twice in the path.
double ProcessCpu::mainThreadMicroseconds() const
{
    auto pid = std::to_string(m_pid);
    return taskMicroseconds(std::filesystem::path("/proc") / pid / "task" / pid);
}

pid_t childNamed(const std::string& name)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        // /proc/PID/stat: "PID (COMM) STATE PPID ..."; COMM may hold spaces, so split at
        // the last ')'.
        auto stat = firstLine(entry.path() / "stat");
        auto open = stat.find('(');
        auto close = stat.rfind(')');
        // Entries of /proc that are not processes give no such line and are skipped here. Linux
        // cuts command names to 15 characters, so a longer `name` finds nothing.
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

std::string machineLoad()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void pinToCores(pid_t pid, int first, int count)
{
    // taskset takes an inclusive range: first 2 and count 4 give "2-5".
    std::string cores = std::to_string(first) + "-" + std::to_string(first + count - 1);
    std::string command = "taskset -a -cp " + cores + " " + std::to_string(pid) + " > /dev/null";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "cannot pin %d to cores %s\n", pid, cores.c_str());
}

long long residentBytes(pid_t pid)
{
    std::ifstream status(std::filesystem::path("/proc") / std::to_string(pid) / "status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("VmRSS:"))
            continue;
        // Skips the six characters of "VmRSS:"; the figure is in units of 1024 bytes, so 2048
        // gives 2097152.
        std::istringstream fields(line.substr(6));
        long long kibibytes = 0;
        return fields >> kibibytes ? kibibytes * 1024 : 0;
    }
    return 0;
}

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask respects pinning, so the result may be below the machine's core count; the
    // online count serves only when the mask cannot be read.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    return CPU_COUNT(&set);
}

}
