#include "store/client/detail/LoginFile.h"

#include "store/common/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace store::detail {

namespace {

base::Error cannotSave(const std::filesystem::path& path)
{
    return {base::ErrorCode::internal, "store.login_not_saved", "The login could not be kept in " + path.string() + "."};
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

base::Result<void> LoginFile::save(const StoredLogin& login) const
{
    std::error_code error;
    std::filesystem::create_directories(m_path.parent_path(), error);
    ::chmod(m_path.parent_path().c_str(), 0700);
    nlohmann::json json = {{"serverUrl", login.serverUrl},
                           {"applicationIdentifier", login.applicationIdentifier},
                           {"sessionToken", login.sessionToken},
                           {"account", login.account}};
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
