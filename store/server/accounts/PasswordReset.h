#pragma once

// PasswordReset: the mailed, single-use links that let a person who forgot a password
// choose a new one.
//
//   POST /requestPasswordReset {"email": "..."}   200 {} | 400 | 429       (app keys)
//   GET  /reset/{token}    the new-password form; spends nothing        (no app keys)
//   POST /reset/{token}    form field "password": sets it, spends the link, ends every
//                          session of the account                       (no app keys)
//
// A request for a well-formed address answers 200 {} whether or not an account has it,
// at once and after the same work: looking the address up, storing links and sending
// mails happen afterwards on the mail queue's thread, and only an address that an
// account has gets a mail with a link <public-url>/reset/<token>. The link
// works once and for `resetLinkLifetime`; the database keeps only the token's digest.
// The page routes are opened from a mail in a browser, so they carry no app keys; they
// are safe without them because only the holder of the token can use them, and the form
// is bound to its token, so a page elsewhere cannot forge a change (no CSRF).
//
// Reset requests are limited per client address (`resetRequestsPerAddress` per
// `resetWindow`), so the service cannot be used to flood a mailbox.

#include "store/server/accounts/Wording.h"
#include "store/server/accounts/AccountSettings.h"
#include "store/server/accounts/AccountStorage.h"
#include "store/server/accounts/MailQueue.h"
#include "store/server/accounts/PasswordHasher.h"
#include "store/server/http/RouteTable.h"

#include <memory>

namespace store::server {

class PasswordReset {
public:
    PasswordReset(AccountStorage& storage, PasswordHasher& hasher, MailQueue& mail, const AccountSettings& settings);

    Response requestReset(const Request& request);
    Response showForm(const Request& request);
    Response setPassword(const Request& request);

private:
    // The account a usable (unspent, unexpired) link belongs to.
    base::Result<std::optional<std::string>> accountOfLink(const std::string& digest);
    // On the mail queue's thread: a mail with a fresh link for every account of `email`.
    std::vector<Mail> linkMailsFor(const std::string& email, const Wording& words);
    base::Result<std::string> storeLink(const std::string& userId);
    Mail linkMail(const std::string& username, const std::string& email, const std::string& token, const Wording& words) const;

    AccountStore& m_accounts;
    PasswordHasher& m_hasher;
    MailQueue& m_mail;
    const AccountSettings& m_settings;
    std::unique_ptr<AttemptCounter> m_requestsPerAddress;
    std::unique_ptr<AttemptCounter> m_requestsPerAccount;
};

}
