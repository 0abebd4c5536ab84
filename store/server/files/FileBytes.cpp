/*
 * Reads a whole file into memory in chunks of up to 64 KiB, turning a failed open or read into an
 * error that carries the system's own text.
 */
#include "store/server/files/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/FileDescriptor.h"

namespace store::server {

namespace {

// Takes its text from errno, so it belongs directly after the call that failed.
base::Error fileError(const std::string& what)
{
    return {base::ErrorCode::internal, "file_error", what + ": " + std::strerror(errno)};
}

}

base::Result<std::string> readFileBytes(const std::filesystem::path& path)
{
    base::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return fileError("open " + path.string());
    std::string bytes;
    char buffer[64 * 1024];
    while (true) {
        auto count = ::read(file.get(), buffer, sizeof buffer);
        // A signal interrupted the read before any bytes arrived; nothing is lost by trying again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fileError("read " + path.string());
        // Zero is the end of the file, so an empty file gives an empty string, not an error.
        if (count == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}
