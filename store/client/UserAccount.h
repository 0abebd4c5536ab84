#pragma once

// UserAccount: one account of the store's built-in user class.
//
// An account is a Record (its own keys "name", "surname", ... read with field and
// written with setField) plus the built-in user name, password and e-mail. The password
// is write-only: it is sent by signUp and never read back. The e-mail of another user's
// account is never delivered by the store.
//
//   auto account = std::make_shared<store::UserAccount>();
//   account->setUsername("ana");
//   account->setPassword("secret");
//   account->setEmail("ana@example.org");
//   store::signUp(account, [](base::Result<void> done) { ... });

#include "store/client/Record.h"

#include <nlohmann/json.hpp>

namespace store {

class UserAccount : public Record {
public:
    // The class name that userQuery and findRecords use for accounts. It breaks the name
    // rule on purpose, so that no app class can take it.
    static constexpr const char* accountClassName = "_User";

    UserAccount();

    const std::string& username() const { return m_username; }
    void setUsername(std::string username) { m_username = std::move(username); }
    // Empty for another user's account.
    const std::string& email() const { return m_email; }
    void setEmail(std::string email) { m_email = std::move(email); }
    void setPassword(std::string password) { m_password = std::move(password); }

    // --- For the store client ---
    const std::string& passwordToSend() const { return m_password; }
    void forgetPassword();
    // Takes the account as the store returns it; an Error when it is malformed.
    base::Result<void> adoptJson(const nlohmann::json& account);
    // The public JSON form, as the login file keeps it.
    nlohmann::json toJson() const;

private:
    std::string m_username;
    std::string m_email;
    std::string m_password;
};

using UserAccountPtr = std::shared_ptr<UserAccount>;

}
