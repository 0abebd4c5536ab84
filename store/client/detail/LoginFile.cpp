/*
 * Keeps one login on disk as a JSON object, written by save() and read back by load(). A file that
 * cannot be opened, text that is no JSON object, and a login without a token or an account object
 * all count as no login, so a caller has a single absent case to handle. The folder is looked for
 * in the environment first and in the password database last, and a relative path is passed over
 * at each step.
 */
#include "store/client/detail/LoginFile.h"

#include "store/common/AtomicFile.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace store::detail {

namespace {

base::Error cannotSave(const std::filesystem::path& path)
{
    return {base::ErrorCode::internal, "store_login_not_saved", "The login could not be kept in " + path.string() + "."};
}


// The home folder the password database gives the process's account, or empty.
std::string homeOfAccount()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() gives -1 when the system names no limit; the buffer is then 16 KiB.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r() also returns 0 when the account has no entry, and leaves `found` null, so both
    // are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into `buffer`, so it is copied into the returned string before the buffer
    // goes.
    return found->pw_dir;
}

bool isAbsolute(const char* path)
{
    return path && *path == '/';
}

}

std::filesystem::path LoginFile::defaultFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); isAbsolute(data))
        return std::filesystem::path(data) / "zelvio";
    std::string home = isAbsolute(std::getenv("HOME")) ? std::getenv("HOME") : homeOfAccount();
    if (!isAbsolute(home.c_str()))
        return {};
    return std::filesystem::path(home) / ".local" / "share" / "zelvio";
}

LoginFile::LoginFile(const std::filesystem::path& folder)
    : m_path(folder / "store-login.json")
{
}

std::optional<StoredLogin> LoginFile::load() const
{
    std::ifstream in(m_path);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, text that does not parse gives a discarded value, which is no object
    // and ends as absent below.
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

base::Result<void> LoginFile::save(const StoredLogin& login) const
{
    std::error_code error;
    std::filesystem::create_directories(m_path.parent_path(), error);
    ::chmod(m_path.parent_path().c_str(), 0700);
    nlohmann::json json = {{"serverUrl", login.serverUrl},
                           {"applicationIdentifier", login.applicationIdentifier},
                           {"sessionToken", login.sessionToken},
                           {"account", login.account}};
    // Bytes that are not valid UTF-8 become the replacement character; the default handler would
    // throw out of save().
    std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!writeFileAtomically(m_path, text))
        return cannotSave(m_path);
    return {};
}

void LoginFile::remove() const
{
    ::unlink(m_path.c_str());
}

}
