#pragma once

// startLoggedProcess: starts a test's helper server (a Python script, aiosmtpd) in a
// process group of its own, with its standard output and error appended to `log`, so that
// its messages stay out of the test's output and can still be read after a failure.
//
//   pid_t pid = testsupport::startLoggedProcess({"/usr/bin/python3", script}, folder / "server.log");
//
// Throws std::runtime_error when the process cannot be made; a command that cannot be run
// ends the child with status 127.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

pid_t startLoggedProcess(std::vector<std::string> command, const std::filesystem::path& log);

// SIGTERM to `pid`, and SIGKILL when it has not ended within `grace`; reaped either way.
void stopLoggedProcess(pid_t pid, std::chrono::seconds grace);

}
