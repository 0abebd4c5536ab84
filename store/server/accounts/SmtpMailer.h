#pragma once

// SmtpMailer: hands each mail to an SMTP server through libcurl.
//
// The URL is smtp://host[:port] (plain, upgraded with STARTTLS as settings say) or
// smtps://host[:port] (TLS from the first byte); credentials come from the settings or
// from the URL's user part. Server certificates are verified, against the system's
// authorities or the one `caFile` names. One connection per mail:
// the service sends few mails, and a fresh connection cannot carry a broken session.
//
// Failures come back as an error whose message names the curl failure, never the URL's
// credentials or the mail's body.

#include "store/server/accounts/Mailer.h"

namespace store::server {

class SmtpMailer : public Mailer {
public:
    explicit SmtpMailer(Settings settings);

    base::Result<void> deliver(const Mail& mail) override;
    std::string description() const override;

    // The URL without any user part, safe to log.
    static std::string redactedUrl(const std::string& url);

private:
    Settings m_settings;
};

}
