#pragma once

// ProcessCpu: the CPU time a process has used so far, summed over all its threads (from
// /proc/PID/task/*/schedstat, in nanoseconds), to tell the CPU a measurement costs from
// the time it waits.
//
//   storebench::ProcessCpu service(storebench::childNamed("zelvio-store"));
//   auto before = service.microseconds();
//   ...;
//   auto used = service.microseconds() - before;

#include <sys/types.h>

#include <string>

namespace storebench {

class ProcessCpu {
public:
    explicit ProcessCpu(pid_t pid) : m_pid(pid) {}

    // The process's threads' CPU time so far; 0 when it cannot be read.
    double microseconds() const;
    // The same for its first thread only (the one that runs main()).
    double mainThreadMicroseconds() const;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid;
};

// A child of this process whose command name is `name`; -1 if there is none.
pid_t childNamed(const std::string& name);

// CPU cores this process may run on.
int usableCores();

// The machine's load averages over 1, 5 and 15 minutes (/proc/loadavg): the figures of a
// loaded machine are read with them.
std::string machineLoad();

// Pins every thread of `pid` to cores [first, first + count) (taskset); says so on
// standard error when it cannot.
void pinToCores(pid_t pid, int first, int count);

// The resident memory of process `pid` (VmRSS), in bytes; 0 when it cannot be read.
long long residentBytes(pid_t pid);

}
