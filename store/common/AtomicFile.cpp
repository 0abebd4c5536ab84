/*
 * Writes the bytes to a temporary file, closes it and renames it over the target, each step
 * running only if the ones before it succeeded. The error is built before the cleanup, because
 * unlink can change errno. The folder is synced last, since the rename is itself a change to the
 * folder.
 */
#include "store/common/AtomicFile.h"

#include "base/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace store {

namespace {

// Called right after the failing call, before anything else can change errno.
base::Error fileError(const char* step, const std::filesystem::path& path)
{
    return {base::ErrorCode::internal, "file_error", std::string(step) + " " + path.string() + ": " + std::strerror(errno)};
}

bool writeAll(int descriptor, std::string_view bytes)
{
    // write may take fewer bytes than it was given: if 4096 of 10000 are written, the next round
    // starts at the remaining 5904. A call interrupted by a signal is simply repeated.
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

base::Result<void> writeTemporary(const std::filesystem::path& temporary, std::string_view bytes,
                                 Durability durability, mode_t mode)
{
    ::unlink(temporary.c_str());
    // O_EXCL fails on an existing file, which is why a leftover is unlinked first. The process's
    // umask can still clear bits of mode.
    base::FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file.isOpen())
        return fileError("open", temporary);
    if (!writeAll(file.get(), bytes))
        return fileError("write", temporary);
    if (durability == Durability::synced && ::fsync(file.get()) != 0)
        return fileError("fsync", temporary);
    // Some file systems report a failed write only at close, so its result counts as well.
    if (!file.close())
        return fileError("close", temporary);
    return {};
}

void syncFolder(const std::filesystem::path& folder)
{
    // Best effort: the file itself is already on disk; some file systems cannot sync a folder.
    base::FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen())
        ::fsync(directory.get());
}

}

base::Result<void> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                      Durability durability, mode_t mode)
{
    auto folder = target.parent_path();
    auto temporary = folder / ("." + target.filename().string() + ".tmp");
    auto written = writeTemporary(temporary, bytes, durability, mode);
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0)
        written = fileError("rename", target);
    if (!written) {
        ::unlink(temporary.c_str());
        return written;
    }
    // A bare file name has an empty parent path, which stands for the current folder.
    if (durability == Durability::synced)
        syncFolder(folder.empty() ? "." : folder);
    return {};
}

}
