#pragma once

// AccountService: the account side of zelvio-store in one object: the password hasher's
// workers, the mail queue, sessions, the account and reset routes. StoreService owns one,
// made after the storage and before the HTTP server:
//
//   auto mailer = Mailer::fromSettings(accountSettings.mail);   // Result: the settings are checked
//   AccountService accounts(storage, accountSettings, std::move(*mailer));
//   auto routes = serviceRoutes(records, files, accounts);        // ServiceRoutes.h
//   RequestPipeline pipeline(routes, keys, accounts.sessions());
//
// `settings` must outlive the service: its destructor still sends the queued reset mails,
// which are made from them.

#include "store/server/accounts/AccountRoutes.h"
#include "store/server/accounts/AccountSettings.h"
#include "store/server/accounts/MailQueue.h"
#include "store/server/accounts/PasswordHasher.h"
#include "store/server/accounts/PasswordReset.h"
#include "store/server/accounts/Sessions.h"

#include <memory>

#include "base/Result.h"

namespace store::server {

class AccountService {
public:
    Sessions& sessions() { return m_sessions; }
    AccountRoutes& accountRoutes() { return m_accounts; }
    PasswordReset& passwordReset() { return m_reset; }
    PasswordHasher& hasher() { return m_hasher; }
    // The queue every mail of the service leaves through (notices too).
    MailQueue& mailQueue() { return m_mail; }
    const Mailer& mailer() const { return m_mail.mailer(); }
    const MailQueue& mail() const { return m_mail; }

    AccountService(AccountStorage& storage, const AccountSettings& settings, std::unique_ptr<Mailer> mailer);
    ~AccountService();
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

private:
    PasswordHasher m_hasher;
    MailQueue m_mail;
    Sessions m_sessions;
    AccountRoutes m_accounts;
    PasswordReset m_reset;
};

}
