#pragma once

// Where the tree and the build live, for tests that need a data file or a built program.

#include <filesystem>

namespace testsupport {

std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

// A fresh, empty folder under the system's temporary folder, removed when the object dies.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}
