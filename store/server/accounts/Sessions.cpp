/*
 * Issues session tokens and resolves them back to accounts, with the account store holding the
 * sessions. A new grant carries both text and digest; ending and resolving hash the presented text
 * again to find the stored session.
 */
#include "store/server/accounts/Sessions.h"

#include "store/server/accounts/SecretToken.h"
#include "store/server/database/WallClock.h"

namespace store::server {

Sessions::Sessions(AccountStore& accounts, Settings settings)
    : m_accounts(accounts)
    , m_settings(settings)
{
}

SessionGrant Sessions::grantFor(const std::string& userId) const
{
    SecretToken token = SecretToken::generate();
    auto now = nowMilliseconds();
    // nowMilliseconds() counts milliseconds, so the lifetime is converted before it is added: one
    // hour adds 3600000.
    auto lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(m_settings.lifetime).count();
    return {std::move(token.text), std::move(token.digest), userId, now, now + lifetime};
}

base::Result<std::string> Sessions::start(const std::string& userId)
{
    auto grant = grantFor(userId);
    // The token is handed out only once it is stored, so a caller never gets one from a failed
    // write.
    if (auto stored = m_accounts.startSession(grant); !stored)
        return stored.error();
    return grant.token;
}

base::Result<void> Sessions::end(std::string_view token)
{
    return m_accounts.endSession(SecretToken::digestOf(token));
}

base::Result<std::optional<std::string>> Sessions::userIdForToken(std::string_view token)
{
    // A malformed token is an ordinary "no session", not an error, and costs no storage lookup.
    if (!SecretToken::hasTokenShape(token))
        return std::optional<std::string>();
    return m_accounts.sessionUser(SecretToken::digestOf(token), nowMilliseconds());
}

}
