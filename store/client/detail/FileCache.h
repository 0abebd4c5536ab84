#pragma once

// FileCache: downloaded files kept on the device, one file per store file id under
// <data folder>/files/, readable by the user only. Store files never change once
// uploaded (a new upload gets a new id), so a kept copy never goes stale. Ids that are
// not plain letters, digits, '-' and '_' are never used as file names, and so are not
// cached.

#include <filesystem>
#include <optional>
#include <string>

namespace store::detail {

class FileCache {
public:
    explicit FileCache(std::filesystem::path folder);

    // The kept copy, or none when there is none or it is empty (a copy a crash cut short).
    std::optional<std::string> read(const std::string& id) const;
    // Best effort: a file that cannot be kept is simply downloaded again next time.
    void write(const std::string& id, const std::string& bytes) const;

private:
    std::filesystem::path m_folder;
};

}
