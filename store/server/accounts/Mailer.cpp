/*
 * Chooses the mailer from the settings: an SMTP URL wins over an outbox folder, and having neither
 * is a bad_setting error.
 */
#include "store/server/accounts/Mailer.h"

#include "store/server/accounts/OutboxMailer.h"
#include "store/server/accounts/SmtpMailer.h"

namespace store::server {

base::Result<std::unique_ptr<Mailer>> Mailer::fromSettings(const Settings& settings)
{
    if (settings.smtpUrl.empty()) {
        if (settings.outboxFolder.empty())
            return base::Error{base::ErrorCode::invalidArgument, "bad_setting", "Mail needs either an SMTP URL or an outbox folder."};
        return std::unique_ptr<Mailer>(std::make_unique<OutboxMailer>(settings.outboxFolder));
    }
    // Only the scheme is tested, in lower case; the rest of the URL goes to SmtpMailer unexamined
    // by this function.
    bool smtp = settings.smtpUrl.starts_with("smtp://") || settings.smtpUrl.starts_with("smtps://");
    if (!smtp)
        return base::Error{base::ErrorCode::invalidArgument, "bad_setting", "The mail URL must start with smtp:// or smtps://."};
    return std::unique_ptr<Mailer>(std::make_unique<SmtpMailer>(settings));
}

}
