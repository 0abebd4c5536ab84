/*
 * Converts an account to and from JSON: the record part goes through the shared helpers in
 * Answers, while the user name and e-mail sit beside it as top-level members. The password is in
 * neither direction.
 */
#include "store/client/UserAccount.h"

#include "store/client/detail/Answers.h"

namespace store {

UserAccount::UserAccount() : Record(accountClassName) {}

void UserAccount::forgetPassword()
{
    // Overwrites before clearing: after clear() the range is empty, and the old characters would
    // stay in the buffer.
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
}

base::Result<void> UserAccount::adoptJson(const nlohmann::json& account)
{
    auto adopted = detail::adoptRecordJson(*this, account);
    if (!adopted)
        return adopted.error();
    auto username = account.find("username");
    if (username == account.end() || !username->is_string())
        return detail::malformedAnswer();
    m_username = username->get<std::string>();
    auto email = account.find("email");
    // A missing e-mail becomes empty rather than an error, which matches toJson leaving an empty
    // one out.
    m_email = email != account.end() && email->is_string() ? email->get<std::string>() : std::string();
    return {};
}

nlohmann::json UserAccount::toJson() const
{
    nlohmann::json account = detail::recordToJson(*this);
    account["username"] = m_username;
    if (!m_email.empty())
        account["email"] = m_email;
    return account;
}

}
