// The two ways mail leaves the service: over SMTP to a real server (aiosmtpd) and into
// an outbox folder of .eml files; and what each does when it cannot deliver.

#include "store/server/accounts/Mailer.h"
#include "store/server/accounts/OutboxMailer.h"
#include "store/server/accounts/SmtpMailer.h"

#include "base/Log.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace store::server;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

Mail sampleMail()
{
    return Mail{"no-reply@zelvio.invalid", "ana@example.org", "Reset your Zelvio password",
        "Hello ana,\n.\nA line with only a dot above, and ünïcödé.\nhttp://127.0.0.1/reset/abc\n"};
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(MailerTest, SmtpDeliversTheWholeMailToARealServer)
{
    testsupport::SmtpServer smtp;
    SmtpMailer mailer({.smtpUrl = smtp.url(), .startTls = Mailer::StartTls::ifOffered});
    auto delivered = mailer.deliver(sampleMail());
    ASSERT_TRUE(delivered) << delivered.error().message;
    ASSERT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() == 1; }, 10s));
    std::string message = smtp.messages()[0];
    EXPECT_THAT(message, HasSubstr("To: ana@example.org"));
    EXPECT_THAT(message, HasSubstr("Subject: Reset your Zelvio password"));
    EXPECT_THAT(message, HasSubstr("Content-Type: text/plain; charset=utf-8"));
    // SMTP's dot-stuffing is undone on the way in: the lone dot line arrives as sent.
    EXPECT_THAT(message, HasSubstr("Hello ana,\n.\nA line with only a dot above, and ünïcödé."));
    EXPECT_THAT(message, HasSubstr("http://127.0.0.1/reset/abc"));
}

TEST(MailerTest, SmtpToAServerThatIsNotThereIsAnErrorWithoutTheCredentials)
{
    unsigned short port = testsupport::freeLoopbackPort();
    SmtpMailer mailer({.smtpUrl = "smtp://mailer:hunter2@127.0.0.1:" + std::to_string(port), .timeout = 5s});
    auto delivered = mailer.deliver(sampleMail());
    ASSERT_FALSE(delivered);
    EXPECT_EQ(delivered.error().reason, "mail_failed");
    EXPECT_THAT(delivered.error().message, HasSubstr("could not be sent over SMTP"));
    EXPECT_THAT(delivered.error().message, ::testing::Not(HasSubstr("hunter2")));
    EXPECT_EQ(mailer.description(), "SMTP server smtp://127.0.0.1:" + std::to_string(port));
}

TEST(MailerTest, StartTlsRequiredRefusesAServerWithoutIt)
{
    testsupport::SmtpServer smtp; // aiosmtpd without a certificate offers no STARTTLS
    SmtpMailer mailer({.smtpUrl = smtp.url(), .startTls = Mailer::StartTls::required, .timeout = 10s});
    EXPECT_FALSE(mailer.deliver(sampleMail()));
    EXPECT_TRUE(smtp.messages().empty());
}

// A self-signed certificate for 127.0.0.1; it is its own authority.
void makeCertificate(const std::filesystem::path& folder)
{
    auto command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
                   " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout "
        + (folder / "key.pem").string() + " -out " + (folder / "cert.pem").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(MailerTest, StartTlsUpgradesToAServerThatDemandsItAndItsCertificateIsChecked)
{
    testsupport::TemporaryFolder certificates;
    makeCertificate(certificates.path());
    auto authority = certificates.path() / "cert.pem";
    testsupport::SmtpServer smtp({.certificate = authority, .key = certificates.path() / "key.pem"});

    struct Case {
        const char* name;
        Mailer::StartTls startTls;
        bool trustsTheCertificate;
        bool delivered;
    } cases[] = {
        {"STARTTLS when offered", Mailer::StartTls::ifOffered, true, true},
        {"STARTTLS required", Mailer::StartTls::required, true, true},
        {"no STARTTLS, which the server refuses", Mailer::StartTls::off, true, false},
        {"an authority that did not sign the certificate", Mailer::StartTls::required, false, false},
    };
    std::size_t expected = 0;
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        Mailer::Settings settings{.smtpUrl = smtp.url(), .startTls = scenario.startTls, .timeout = 10s};
        if (scenario.trustsTheCertificate)
            settings.caFile = authority;
        else
            settings.caFile = "/etc/ssl/certs/ca-certificates.crt";
        auto delivered = SmtpMailer(settings).deliver(sampleMail());
        EXPECT_EQ(delivered.ok(), scenario.delivered) << (delivered ? "" : delivered.error().message);
        expected += scenario.delivered ? 1 : 0;
        EXPECT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() == expected; }, 10s));
    }
    EXPECT_EQ(smtp.messages().size(), 2u);
}

TEST(MailerTest, TheOutboxHoldsOneWholeEmlFilePerMailAndLogsItsName)
{
    testsupport::TemporaryFolder folder;
    auto outbox = folder.path() / "outbox";
    OutboxMailer mailer(outbox);
    base::LogCapture log;
    ASSERT_TRUE(mailer.deliver(sampleMail()));
    ASSERT_TRUE(mailer.deliver(sampleMail()));

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(outbox))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files) {
        EXPECT_EQ(file.extension(), ".eml");
        EXPECT_TRUE(log.contains("mail: wrote " + file.string()));
        std::string message = readFile(file);
        EXPECT_THAT(message, HasSubstr("To: ana@example.org\r\n"));
        EXPECT_THAT(message, HasSubstr("\r\n\r\nHello ana,\r\n.\r\n"));
        auto permissions = std::filesystem::status(file).permissions();
        EXPECT_EQ(permissions & std::filesystem::perms::others_read, std::filesystem::perms::none);
    }
    for (const auto& line : log.lines())
        EXPECT_THAT(line, ::testing::Not(HasSubstr("reset/abc")));
}

TEST(MailerTest, AnOutboxThatCannotBeCreatedIsAnError)
{
    testsupport::TemporaryFolder folder;
    auto blocker = folder.path() / "not-a-folder";
    std::ofstream(blocker) << "x";
    OutboxMailer mailer(blocker / "outbox");
    auto delivered = mailer.deliver(sampleMail());
    ASSERT_FALSE(delivered);
    EXPECT_THAT(delivered.error().message, HasSubstr("outbox"));
}

TEST(MailerTest, AHeaderValueCannotCarryHeadersOfItsOwn)
{
    Mail mail = sampleMail();
    mail.to = "ana@example.org\r\nBcc: everyone@example.org";
    mail.subject = "Hi\nX-Injected: yes";
    std::string message = mail.render();
    EXPECT_THAT(message, ::testing::Not(HasSubstr("\r\nBcc:")));
    EXPECT_THAT(message, ::testing::Not(HasSubstr("\nX-Injected")));
}

TEST(MailerTest, SettingsChooseTheMailer)
{
    struct Case {
        const char* name;
        Mailer::Settings settings;
        bool ok;
        const char* description;
    } cases[] = {
        {"outbox by default", {.outboxFolder = "/tmp/out"}, true, "outbox folder /tmp/out"},
        {"smtp", {.smtpUrl = "smtp://user:secret@mail.example.org:587"}, true, "SMTP server smtp://mail.example.org:587"},
        {"smtps", {.smtpUrl = "smtps://mail.example.org"}, true, "SMTP server smtps://mail.example.org"},
        {"another scheme", {.smtpUrl = "http://mail.example.org"}, false, nullptr},
        {"nothing", {}, false, nullptr},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        auto mailer = Mailer::fromSettings(scenario.settings);
        ASSERT_EQ(mailer.ok(), scenario.ok);
        if (scenario.ok) {
            EXPECT_EQ((*mailer)->description(), scenario.description);
        }
    }
}

}
