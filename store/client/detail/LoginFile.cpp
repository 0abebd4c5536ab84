#include "store/client/detail/LoginFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace store::detail {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

kit::Error cannotSave(const std::filesystem::path& path)
{
    return {"store.login_not_saved", "The login could not be kept in " + path.string() + "."};
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}

std::filesystem::path LoginFile::defaultFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "zelvio";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" / "zelvio";
}

LoginFile::LoginFile(std::filesystem::path folder)
    : m_path((folder.empty() ? defaultFolder() : std::move(folder)) / "store-login.json")
{
}

std::optional<StoredLogin> LoginFile::load() const
{
    std::ifstream in(m_path);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    StoredLogin login;
    login.serverUrl = json.value("serverUrl", "");
    login.applicationIdentifier = json.value("applicationIdentifier", "");
    login.sessionToken = json.value("sessionToken", "");
    login.account = json.value("account", nlohmann::json());
    if (login.sessionToken.empty() || !login.account.is_object())
        return std::nullopt;
    return login;
}

kit::Result<void> LoginFile::save(const StoredLogin& login) const
{
    std::error_code error;
    std::filesystem::create_directories(m_path.parent_path(), error);
    ::chmod(m_path.parent_path().c_str(), 0700);
    nlohmann::json json = {{"serverUrl", login.serverUrl},
                           {"applicationIdentifier", login.applicationIdentifier},
                           {"sessionToken", login.sessionToken},
                           {"account", login.account}};
    std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::filesystem::path temporary = m_path;
    temporary += ".new";
    ::unlink(temporary.c_str());
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return cannotSave(m_path);
    bool written = writeAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    bool closed = ::close(fd.release()) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), m_path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return cannotSave(m_path);
    }
    return {};
}

void LoginFile::remove() const
{
    ::unlink(m_path.c_str());
}

}
