/*
 * Guards a data folder with an flock on an open descriptor of its lock file. take() tries the lock
 * without waiting; on success it writes this process's id into the file and moves the descriptor
 * into the returned object, and on refusal it reads the id the holder left. isHeld() makes the
 * same attempt and keeps nothing.
 */
#include "store/server/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace store::server {

namespace {

// Each open file description is a lock owner of its own, so a second take() in this
// process conflicts with the first as another process's would.
base::FileDescriptor openLockFile(const std::filesystem::path& folder, int flags)
{
    return base::FileDescriptor(::open((folder / DataFolderLock::fileName).c_str(), flags | O_CLOEXEC, 0640));
}

// Leaves errno as flock() set it, because take() tells a held lock (EWOULDBLOCK) from a real
// failure by it.
bool tryLock(const base::FileDescriptor& file)
{
    int locked;
    do
        locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

std::string holderOf(const base::FileDescriptor& file)
{
    char buffer[32] = {};
    auto count = ::pread(file.get(), buffer, sizeof buffer - 1, 0);
    std::string pid(buffer, count > 0 ? static_cast<std::size_t>(count) : 0);
    // The id is stored with a newline; an empty file gives an empty string, and take() then names
    // no process.
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
        pid.pop_back();
    return pid;
}

void writeHolder(const base::FileDescriptor& file)
{
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(file.get(), 0) == 0)
        (void)::pwrite(file.get(), pid.data(), pid.size(), 0);
}

}

base::Result<DataFolderLock> DataFolderLock::take(const std::filesystem::path& folder)
{
    // No O_TRUNC: the file is opened before it is locked, and truncating would wipe the current
    // holder's id.
    auto file = openLockFile(folder, O_RDWR | O_CREAT);
    if (!file.isOpen())
        return base::Error{base::ErrorCode::internal, "data_folder",
            "cannot open " + (folder / fileName).string() + ": " + std::strerror(errno)};
    if (!tryLock(file)) {
        if (errno != EWOULDBLOCK)
            return base::Error{base::ErrorCode::internal, "data_folder",
                "cannot lock " + (folder / fileName).string() + ": " + std::strerror(errno)};
        auto holder = holderOf(file);
        return base::Error{base::ErrorCode::failedPrecondition, "store_in_use",
            "The data folder " + folder.string() + " is in use by a running zelvio-store"
                + (holder.empty() ? std::string() : " (process " + holder + ")")
                + "; stop it first."};
    }
    writeHolder(file);
    return DataFolderLock(std::move(file));
}

bool DataFolderLock::isHeld(const std::filesystem::path& folder)
{
    // Without O_CREAT the question leaves no lock file behind; a lock won here goes with the local
    // descriptor on return.
    auto file = openLockFile(folder, O_RDONLY);
    return file.isOpen() && !tryLock(file);
}

}
