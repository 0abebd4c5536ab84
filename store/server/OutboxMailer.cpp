/*
 * Delivers a mail by writing it as a file into a folder. The rendered text goes to a hidden .tmp
 * file, is synced to disk and is then renamed to .eml, so a reader that looks for .eml files never
 * meets a half-written mail. Failing to create the folder or to open, write or rename the file
 * gives a mail_failed error.
 */
#include "store/server/OutboxMailer.h"

#include "kit/Log.h"
#include "store/server/SecretToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace store::server {

namespace {

// Closes the descriptor on every way out of a scope; copying is off because two owners would close
// the same number twice.
struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int value) : fd(value) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

// Reads errno, so call it right after the failed call, before unlink() can change it.
kit::Error writeError(const std::string& what)
{
    return kit::Error{"mail_failed", "The mail could not be written to the outbox (" + what + ": " + std::strerror(errno) + ")."};
}

// write() may take fewer bytes than asked: of 100 it may take 60, and the next round sends the
// last 40.
bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::string fileStem()
{
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    // A random part keeps two mails of the same millisecond apart; it is not the token.
    return std::to_string(millis) + "-" + SecretToken::generate().text.substr(0, 12);
}

}

OutboxMailer::OutboxMailer(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

kit::Result<void> OutboxMailer::deliver(const Mail& mail)
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return kit::Error{"mail_failed", "The outbox folder " + m_folder.string() + " cannot be created: " + error.message() + "."};

    std::string stem = fileStem();
    std::filesystem::path temporary = m_folder / ("." + stem + ".tmp");
    std::filesystem::path final = m_folder / (stem + ".eml");
    {
        // O_EXCL refuses a name that exists instead of overwriting it, and 0600 keeps the mail
        // from other users.
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.fd < 0)
            return writeError("open");
        if (!writeAll(file.fd, mail.render()) || ::fsync(file.fd) != 0) {
            auto failure = writeError("write");
            ::unlink(temporary.c_str());
            return failure;
        }
    }
    if (::rename(temporary.c_str(), final.c_str()) != 0) {
        auto failure = writeError("rename");
        ::unlink(temporary.c_str());
        return failure;
    }
    // Syncing the folder makes the rename itself last through a power loss; a folder that cannot
    // be opened does not fail the delivery.
    FileDescriptor folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0)
        ::fsync(folder.fd);
    kit::log("mail: wrote " + final.string());
    return {};
}

std::string OutboxMailer::description() const
{
    return "outbox folder " + m_folder.string();
}

}
