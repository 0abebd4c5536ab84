/*
 * Wires the account parts together around one password hasher, one mail queue and one session
 * store, then passes schema steps and routes on to them.
 */
#include "store/server/AccountService.h"

#include "store/server/Accounts.h"

namespace store::server {

void AccountService::addMigrations(MigrationList& migrations)
{
    Accounts::addMigrations(migrations);
    Sessions::addMigrations(migrations);
    PasswordReset::addMigrations(migrations);
}

// The members must stay declared in this order: m_accounts is built from m_sessions and m_hasher,
// and m_reset from m_hasher and m_mail.
AccountService::AccountService(Database& database, RecordTable& records, const AccountSettings& settings,
    std::unique_ptr<Mailer> mailer)
    : m_hasher(settings.hashing)
    , m_mail(std::move(mailer))
    , m_sessions(database, {.lifetime = settings.sessionLifetime})
    , m_accounts(database, records, m_sessions, m_hasher, settings)
    , m_reset(database, m_hasher, m_mail, settings)
{
}

AccountService::~AccountService()
{
    // Queued reset requests call into m_reset, which dies before the queue would.
    m_mail.stop();
}

void AccountService::addTo(RouteTable& routes)
{
    m_accounts.addTo(routes);
    m_reset.addTo(routes);
}

}
