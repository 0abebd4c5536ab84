#pragma once

// Mailer: how mail leaves the service. Two kinds exist:
//   - OutboxMailer (the default) writes each mail as one .eml file into a folder;
//   - SmtpMailer hands it to an SMTP server (smtp:// or smtps://, optional STARTTLS and
//     credentials) through libcurl.
// Mailer::fromSettings picks one from the service's settings.
//
// deliver() blocks until the mail is handed over or refused; the service calls it from
// MailQueue's thread, never from a network thread. Implementations never write a mail's
// body (which carries secret links) or any credential to the log.

#include "base/Result.h"
#include "store/server/accounts/Mail.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace store::server {

class Mailer {
public:
    enum class StartTls { off, ifOffered, required };

    struct Settings {
        std::string smtpUrl{};           // empty: write to the outbox folder
        std::string username{};          // optional SMTP credentials (also possible in the URL)
        std::string password{};
        StartTls startTls = StartTls::ifOffered;
        std::filesystem::path outboxFolder{};
        std::filesystem::path caFile{};  // PEM authority for a private mail server's certificate
        std::chrono::seconds timeout{30};
    };

    virtual ~Mailer() = default;

    virtual base::Result<void> deliver(const Mail& mail) = 0;

    // Where mail goes, for the start-up log line; never includes credentials.
    virtual std::string description() const = 0;

    static base::Result<std::unique_ptr<Mailer>> fromSettings(const Settings& settings);
};

}
