/*
 * Carries a password reset from the request for a link to the new password. requestReset() checks
 * the limits and queues a maker; on the mail thread linkMailsFor() finds the accounts, storeLink()
 * stores a token's digest and linkMail() writes the token into the mail. showForm() and
 * setPassword() turn the token back into its digest to find the account, and setPassword() then
 * hashes the password and spends the link. The token itself is never handed to the account
 * storage.
 */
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

// 7200 s reads "2 hours", 5400 s "90 minutes" and 90 s "90 seconds". Minutes are rounded down, so
// 150 s reads "2 minutes".
std::string lifetimeText(std::chrono::seconds lifetime, const Wording& words)
{
    auto minutes = std::chrono::duration_cast<std::chrono::minutes>(lifetime).count();
    if (minutes >= 120 && minutes % 60 == 0)
        return words.said("%1 hours", {std::to_string(minutes / 60)});
    if (minutes >= 2)
        return words.said("%1 minutes", {std::to_string(minutes)});
    return words.said("%1 seconds", {std::to_string(lifetime.count())});
}

// A malformed token, a link without an owner and a link that could not be spent all get this same
// page, so the answer does not tell them apart.
Response unusableLink(const Wording& words)
{
    return ResetPage::failure(words, 404, ResetPage::linkUnusable);
}

}

// The two counters have different names, so their counts stay apart though they share a window.
// One limits the client's network address, the other the mail address asked for.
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

// The mail, and what this answer says, in the language of the app that asks.
Response PasswordReset::requestReset(const Request& request)
{
    Wording words = Wording::forRequest(request);
    auto body = jsonObjectBody(request);
    if (!body)
        return errorReply(body.error());
    // The order of the tests matters: get<std::string>() throws on a JSON value of another type,
    // so is_string() has to come first.
    auto found = body->find("email");
    if (found == body->end() || !found->is_string() || found->get<std::string>().empty())
        return errorReply(ErrorCode::invalidArgument, "email_missing", words.said("An e-mail address is required to reset a password."));
    std::string email = found->get<std::string>();
    if (!EmailAddress::isWellFormed(email))
        return errorReply(ErrorCode::invalidArgument, "invalid_email", words.said("The e-mail address is not valid."));

    // Counted whether or not an account has the address, so the answer tells nothing.
    std::string addressKey = "address:" + request.remoteAddress;
    std::string accountKey = "email:" + EmailAddress::normalized(email);
    // Both limits are tested before either is counted, so a refused request adds to neither and
    // does not prolong its own wait.
    if (!m_requestsPerAddress->allows(addressKey) || !m_requestsPerAccount->allows(accountKey))
        return errorReply(ErrorCode::tooManyRequests, "too_many_requests",
            words.said("Too many password reset requests. Please try again later."));
    m_requestsPerAddress->count(addressKey);
    m_requestsPerAccount->count(accountKey);

    // The address and the wording are copied because the maker may run after this function has
    // returned. It also holds this object's pointer, so the object must outlive the queued makers;
    // MailQueue::stop() can ensure that. A refused post leaves the attempt counted.
    if (!m_mail.post([this, email, words] { return linkMailsFor(email, words); }))
        return internalErrorReply("password reset request", "the mail queue is full");
    return Response::json(200, nlohmann::json::object());
}

// The pages in the language of the browser that opens the link.
Response PasswordReset::showForm(const Request& request)
{
    Wording words = Wording::forRequest(request);
    const std::string& token = request.parameter("token");
    // The shape test turns malformed tokens away before a digest is computed or the database is
    // asked.
    if (!SecretToken::hasTokenShape(token))
        return unusableLink(words);
    auto owner = accountOfLink(SecretToken::digestOf(token));
    // The result has two layers: the outer one fails when the lookup itself failed, the inner one
    // is empty when no account belongs to the link.
    if (!owner)
        return internalErrorReply("password reset page", owner.error());
    if (!*owner)
        return unusableLink(words);
    // Showing the form does not spend the link; setPassword() looks it up again and spends it.
    return ResetPage::form(words, token);
}

Response PasswordReset::setPassword(const Request& request)
{
    Wording words = Wording::forRequest(request);
    const std::string& token = request.parameter("token");
    if (!SecretToken::hasTokenShape(token))
        return unusableLink(words);
    std::string digest = SecretToken::digestOf(token);
    auto owner = accountOfLink(digest);
    if (!owner)
        return internalErrorReply("password reset", owner.error());
    // The link is judged before the form, so someone with a dead link is told so at once and not
    // asked to correct a password first.
    if (!*owner)
        return unusableLink(words);

    auto fields = FormFields::parse(request.body);
    if (!fields)
        return ResetPage::form(words, token, 400, ResetPage::formMalformed);
    auto password = fields->value("password");
    if (!password || password->empty())
        return ResetPage::form(words, token, 400, ResetPage::passwordMissing);
    // The confirmation is optional: a post without that field is accepted, and only a differing
    // one is refused. Like the other form errors, this shows the form again with the link unspent.
    auto confirmation = fields->value("confirmation");
    if (confirmation && *confirmation != *password)
        return ResetPage::form(words, token, 400, ResetPage::passwordsDiffer);

    // Hashing comes before spending the link, so a busy or failed hasher leaves the link usable
    // for another try.
    auto hash = m_hasher.hash(*password);
    if (!hash) {
        // "busy" from the hasher's full queue arrives as unavailable and becomes a 503; a hash
        // that could not be made becomes a 500.
        if (hash.error().code == ErrorCode::unavailable)
            return ResetPage::failure(words, 503, ResetPage::serviceBusy);
        base::log("password reset: hashing failed: " + hash.error().message);
        return ResetPage::failure(words, 500, ResetPage::changeFailed);
    }

    auto spent = m_accounts.spendResetLink(digest, **owner, *hash, nowMilliseconds());
    if (!spent) {
        base::log("password reset: " + spent.error().message);
        return ResetPage::failure(words, 500, ResetPage::changeFailed);
    }
    // The link was usable before the hashing, which takes time. A false result here covers one
    // that has stopped being usable since, for instance through a second submission of the form.
    if (!*spent)
        return unusableLink(words);
    return ResetPage::done(words);
}

base::Result<std::optional<std::string>> PasswordReset::accountOfLink(const std::string& digest)
{
    return m_accounts.resetLinkOwner(digest, nowMilliseconds());
}

// Runs on the mail queue's thread, after the request may have been answered, so errors can only be
// logged. Several accounts may share an address: each gets its own token and a mail naming its
// user. If storing one link fails, the other accounts still get theirs.
std::vector<Mail> PasswordReset::linkMailsFor(const std::string& email, const Wording& words)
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
        // The mail goes to the address stored with the account, not to the text typed in the
        // request.
        mails.push_back(linkMail(account.username, account.email, *token, words));
    }
    return mails;
}

// Returns the token's text for the mail after storing only its digest, so the link cannot be
// rebuilt later from the stored row.
base::Result<std::string> PasswordReset::storeLink(const std::string& userId)
{
    SecretToken token = SecretToken::generate();
    auto now = nowMilliseconds();
    // The expiry must be in the unit of nowMilliseconds(): a lifetime of 3600 s adds 3600000.
    auto lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(m_settings.resetLinkLifetime).count();
    auto stored = m_accounts.storeResetLink(userId, token.digest, now, now + lifetime);
    if (!stored)
        return stored.error();
    return token.text;
}

Mail PasswordReset::linkMail(const std::string& username, const std::string& email, const std::string& token,
                             const Wording& words) const
{
    std::string link = m_settings.publicUrl() + "/reset/" + token;
    std::string body = words.said("Hello %1,", {username}) + "\n\n"
        + words.said("someone, probably you, asked to reset the password of your Zelvio account \"%1\".", {username}) + "\n"
        + words.said("Open this link to choose a new password:") + "\n\n" + link + "\n\n"
        + words.said("The link works once and for %1.", {lifetimeText(m_settings.resetLinkLifetime, words)}) + " "
        + words.said("If you did not ask for it, ignore this mail: your password stays as it is.") + "\n";
    // The values fill Mail's fields in their declared order: from, to, subject, body. Attachments
    // stay empty, so render() makes a plain text message.
    return Mail{m_settings.mailFrom, email, words.said("Reset your Zelvio password"), body};
}

}
