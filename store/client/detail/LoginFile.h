#pragma once

// LoginFile: the login kept between runs, one small JSON file in the user's data folder.
//
// It holds the session token and the account's public JSON, tied to the store address
// and application it came from, so that a login for another store is never sent. The
// file is readable by its user only (mode 0600, folder 0700) and is replaced atomically:
// a crash while saving leaves the old login or the new one, never half of either.

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace store::detail {

struct StoredLogin {
    std::string serverUrl;
    std::string applicationIdentifier;
    std::string sessionToken;
    nlohmann::json account;
};

class LoginFile {
public:
    // `folder` is the client's data folder (see defaultFolder()); the file is in it.
    explicit LoginFile(const std::filesystem::path& folder);

    const std::filesystem::path& path() const { return m_path; }

    // Absent when there is no file or it cannot be read (it is then ignored).
    std::optional<StoredLogin> load() const;
    base::Result<void> save(const StoredLogin& login) const;
    void remove() const;

    // $XDG_DATA_HOME/zelvio, else $HOME/.local/share/zelvio, else the same under the
    // account's home from the password database; each only when it is an absolute path.
    // Empty when there is none: the caller then keeps nothing, rather than fall back on
    // a shared folder (the temporary one) where another local user could plant or
    // replace the file.
    static std::filesystem::path defaultFolder();

private:
    std::filesystem::path m_path;
};

}
