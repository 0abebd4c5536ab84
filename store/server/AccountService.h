#pragma once

// AccountService: the account side of zelvio-store in one object: the password hasher's
// workers, the mail queue, sessions, the account and reset routes. main() makes one after
// opening the database and the RecordStore, and before starting the HTTP server:
//
//   MigrationList migrations;
//   RecordStore::addMigrations(migrations);
//   AccountService::addMigrations(migrations);
//   database->migrate(migrations);
//   auto accounts = AccountService::create(*database, records, accountSettings);
//   if (!accounts) fail(accounts.error().message);
//   (*accounts)->addTo(routes);
//   RequestPipeline pipeline(routes, keys, (*accounts)->sessions());
//
// `settings` must be complete (finishAccountSettings) and outlive the service.

#include "store/server/AccountRoutes.h"
#include "store/server/AccountSettings.h"
#include "store/server/MailQueue.h"
#include "store/server/PasswordHasher.h"
#include "store/server/PasswordReset.h"
#include "store/server/Sessions.h"

#include <memory>

#include "base/Result.h"

namespace store::server {

class AccountService {
public:
    // The account, session and reset tables, in order, after the record tables.
    static void addMigrations(MigrationList& migrations);

    // Fails when the mail settings are unusable.
    static base::Result<std::unique_ptr<AccountService>> create(Database& database, RecordStore& records,
        const AccountSettings& settings);

    void addTo(RouteTable& routes);

    Sessions& sessions() { return m_sessions; }
    const Mailer& mailer() const { return m_mail.mailer(); }

    AccountService(Database& database, RecordStore& records, const AccountSettings& settings,
        std::unique_ptr<Mailer> mailer);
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
