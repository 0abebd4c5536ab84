#pragma once

// DataFolderLock: the mark that a data folder is in use by one zelvio-store command. A
// service holds it for as long as it serves; `migrate` and `restore` take it before they
// touch a store, so that they never copy a store that is still being written, nor put one
// back under a service. It is an advisory lock (flock) on the file "zelvio-store.lock" in
// the folder, which holds the process id of its holder; the kernel lets it go when the
// process ends in any way, kill -9 included, so a crash never leaves a folder locked.
//
//   auto lock = DataFolderLock::take(dataFolder);
//   if (!lock) return lock.error();   // "store_in_use": which process holds it
//   ...                                // the folder is this process's until `lock` goes
//
// The folder must exist. A second take() in the same process fails as well: a lock is one
// holder's.

#include <filesystem>
#include <string_view>

#include "base/FileDescriptor.h"
#include "base/Result.h"

namespace store::server {

class DataFolderLock {
public:
    static constexpr std::string_view fileName = "zelvio-store.lock";

    // Errors: "store_in_use" (failedPrecondition) when another holds it, with its process
    // id; "data_folder" when the lock file cannot be made.
    static base::Result<DataFolderLock> take(const std::filesystem::path& folder);

    // Whether someone holds the lock of `folder` now (a folder without a lock file is free).
    static bool isHeld(const std::filesystem::path& folder);

private:
    explicit DataFolderLock(base::FileDescriptor file) : m_file(std::move(file)) {}

    base::FileDescriptor m_file;
};

}
