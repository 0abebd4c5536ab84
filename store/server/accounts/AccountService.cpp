#include "store/server/accounts/AccountService.h"

namespace store::server {

AccountService::AccountService(AccountStorage& storage, const AccountSettings& settings, std::unique_ptr<Mailer> mailer)
    : m_hasher(settings.hashing)
    , m_mail(std::move(mailer))
    , m_sessions(storage.accounts(), {.lifetime = settings.sessionLifetime})
    , m_accounts(storage, m_sessions, m_hasher, settings)
    , m_reset(storage, m_hasher, m_mail, settings)
{
}

AccountService::~AccountService()
{
    // Queued reset requests call into m_reset, which dies before the queue would.
    m_mail.stop();
}

}
