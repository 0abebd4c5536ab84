#include "store/server/accounts/PasswordReset.h"

#include "store/server/accounts/AccountRoutes.h"
#include "store/server/accounts/EmailAddress.h"
#include "store/server/accounts/ResetPage.h"
#include "store/server/accounts/SecretToken.h"
#include "store/server/database/WallClock.h"
#include "store/server/http/ErrorReply.h"
#include "store/server/http/FormFields.h"
#include "store/server/http/JsonBody.h"

#include "base/Log.h"

#include <chrono>

namespace store::server {

namespace {

std::string lifetimeText(std::chrono::seconds lifetime)
{
    auto minutes = std::chrono::duration_cast<std::chrono::minutes>(lifetime).count();
    if (minutes >= 120 && minutes % 60 == 0)
        return std::to_string(minutes / 60) + " hours";
    if (minutes >= 2)
        return std::to_string(minutes) + " minutes";
    return std::to_string(lifetime.count()) + " seconds";
}

Response unusableLink()
{
    return ResetPage::failure(404, ResetPage::linkUnusable);
}

}

PasswordReset::PasswordReset(AccountStorage& storage, PasswordHasher& hasher, MailQueue& mail, const AccountSettings& settings)
    : m_accounts(storage.accounts())
    , m_hasher(hasher)
    , m_mail(mail)
    , m_settings(settings)
    , m_requestsPerAddress(storage.attemptCounter("reset-address",
          {.limit = settings.resetRequestsPerAddress, .window = settings.resetWindow}))
    , m_requestsPerAccount(storage.attemptCounter("reset-account",
          {.limit = settings.resetRequestsPerAccount, .window = settings.resetWindow}))
{
}

Response PasswordReset::requestReset(const Request& request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    auto found = body->find("email");
    if (found == body->end() || !found->is_string() || found->get<std::string>().empty())
        return errorReply(ErrorCode::invalidArgument, "email_missing", "An e-mail address is required to reset a password.");
    std::string email = found->get<std::string>();
    if (!EmailAddress::isWellFormed(email))
        return errorReply(ErrorCode::invalidArgument, "invalid_email", "The e-mail address is not valid.");

    // Counted whether or not an account has the address, so the answer tells nothing.
    std::string addressKey = "address:" + request.remoteAddress;
    std::string accountKey = "email:" + EmailAddress::normalized(email);
    if (!m_requestsPerAddress->allows(addressKey) || !m_requestsPerAccount->allows(accountKey))
        return errorReply(ErrorCode::tooManyRequests, "too_many_requests",
            "Too many password reset requests. Please try again later.");
    m_requestsPerAddress->count(addressKey);
    m_requestsPerAccount->count(accountKey);

    if (!m_mail.post([this, email] { return linkMailsFor(email); }))
        return internalErrorReply("password reset request", "the mail queue is full");
    return Response::json(200, nlohmann::json::object());
}

Response PasswordReset::showForm(const Request& request)
{
    const std::string& token = request.parameter("token");
    if (!SecretToken::hasTokenShape(token))
        return unusableLink();
    auto owner = accountOfLink(SecretToken::digestOf(token));
    if (!owner)
        return internalErrorReply("password reset page", owner.error());
    if (!*owner)
        return unusableLink();
    return ResetPage::form(token);
}

Response PasswordReset::setPassword(const Request& request)
{
    const std::string& token = request.parameter("token");
    if (!SecretToken::hasTokenShape(token))
        return unusableLink();
    std::string digest = SecretToken::digestOf(token);
    auto owner = accountOfLink(digest);
    if (!owner)
        return internalErrorReply("password reset", owner.error());
    if (!*owner)
        return unusableLink();

    auto fields = FormFields::parse(request.body);
    if (!fields)
        return ResetPage::form(token, 400, ResetPage::formMalformed);
    auto password = fields->value("password");
    if (!password || password->empty())
        return ResetPage::form(token, 400, ResetPage::passwordMissing);
    auto confirmation = fields->value("confirmation");
    if (confirmation && *confirmation != *password)
        return ResetPage::form(token, 400, ResetPage::passwordsDiffer);

    auto hash = m_hasher.hash(*password);
    if (!hash) {
        if (hash.error().code == ErrorCode::unavailable)
            return ResetPage::failure(503, "The service is busy. Please submit the form again in a moment.");
        base::log("password reset: hashing failed: " + hash.error().message);
        return ResetPage::failure(500, ResetPage::changeFailed);
    }

    auto spent = m_accounts.spendResetLink(digest, **owner, *hash, nowMilliseconds());
    if (!spent) {
        base::log("password reset: " + spent.error().message);
        return ResetPage::failure(500, ResetPage::changeFailed);
    }
    if (!*spent)
        return unusableLink();
    return ResetPage::done();
}

base::Result<std::optional<std::string>> PasswordReset::accountOfLink(const std::string& digest)
{
    return m_accounts.resetLinkOwner(digest, nowMilliseconds());
}

std::vector<Mail> PasswordReset::linkMailsFor(const std::string& email)
{
    std::vector<Mail> mails;
    auto accounts = m_accounts.findByEmail(email);
    if (!accounts) {
        base::log("password reset: looking up the address failed: " + accounts.error().message);
        return mails;
    }
    for (const auto& account : *accounts) {
        auto token = storeLink(account.objectId);
        if (!token) {
            base::log("password reset: storing a link failed: " + token.error().message);
            continue;
        }
        mails.push_back(linkMail(account.username, account.email, *token));
    }
    return mails;
}

base::Result<std::string> PasswordReset::storeLink(const std::string& userId)
{
    SecretToken token = SecretToken::generate();
    auto now = nowMilliseconds();
    auto lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(m_settings.resetLinkLifetime).count();
    auto stored = m_accounts.storeResetLink(userId, token.digest, now, now + lifetime);
    if (!stored)
        return stored.error();
    return token.text;
}

Mail PasswordReset::linkMail(const std::string& username, const std::string& email, const std::string& token) const
{
    std::string link = m_settings.publicUrl() + "/reset/" + token;
    std::string body = "Hello " + username + ",\n\n"
        + "someone, probably you, asked to reset the password of your Zelvio account \"" + username + "\".\n"
        + "Open this link to choose a new password:\n\n" + link + "\n\n"
        + "The link works once and for " + lifetimeText(m_settings.resetLinkLifetime) + ". "
        + "If you did not ask for it, ignore this mail: your password stays as it is.\n";
    return Mail{m_settings.mailFrom, email, "Reset your Zelvio password", body};
}

}
