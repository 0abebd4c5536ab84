#pragma once

// runToExit: runs a program to its end, with its standard output and error read into one
// text, for tests of a command as a person runs it (`zelvio-store migrate`, a refused
// `serve`). A program still running after `limit` (a hang, often the very fault a test
// looks for) is killed, and its status is then -1.
//
//   auto ended = testsupport::runToExit({testsupport::storeBinary().string(), "backup", folder}, 60s);
//   EXPECT_EQ(ended.status, 2) << ended.output;

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramExit {
    int status = -1;     // the exit status; -1 when it did not end by itself
    std::string output;  // standard output and error, as they came
};

ProgramExit runToExit(std::vector<std::string> arguments, std::chrono::seconds limit);

// The zelvio-store of this build.
std::filesystem::path storeBinary();

}
