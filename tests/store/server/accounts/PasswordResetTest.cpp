// Password reset end to end: the request, the mail over real SMTP (aiosmtpd), the page in
// a real headless chromium, and what the new password, the old one and the old sessions
// can do afterwards.

#include "support/Browser.h"
#include "support/HttpClient.h"
#include "support/Polling.h"
#include "support/SmtpServer.h"
#include "support/StoreCaller.h"
#include "support/StoreEngine.h"
#include "support/StoreServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

using testsupport::HttpResponse;
using testsupport::StoreCaller;
using testsupport::StoreServer;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

namespace {

std::string password(const std::string& username)
{
    return "correct horse " + username; // what StoreCaller::signUp sets
}

HttpResponse logIn(StoreCaller& caller, const std::string& username, const std::string& secret)
{
    return caller.http().post("/login", nlohmann::json{{"username", username}, {"password", secret}}.dump());
}

HttpResponse requestReset(StoreCaller& caller, const nlohmann::json& body)
{
    return caller.http().post("/requestPasswordReset", body.dump());
}

std::string linkIn(const std::string& mail)
{
    std::smatch match;
    if (!std::regex_search(mail, match, std::regex(R"(https?://[^\s]+/reset/[A-Za-z0-9_-]+)")))
        return {};
    return match.str();
}

std::string tokenOf(const std::string& link)
{
    return link.substr(link.rfind('/') + 1);
}

std::string formBody(const std::string& password)
{
    return "password=" + testsupport::encodePathSegment(password) + "&confirmation="
        + testsupport::encodePathSegment(password);
}

// The form's action, resolved against the page's address as a browser does.
std::string formActionOf(const std::string& dom, const std::string& pageUrl)
{
    std::smatch match;
    if (!std::regex_search(dom, match, std::regex(R"re(<form[^>]*action="([^"]*)")re")))
        return {};
    std::string action = match[1];
    if (action.find("://") != std::string::npos)
        return action;
    return pageUrl.substr(0, pageUrl.rfind('/') + 1) + action;
}

StoreServer::Options mailTo(const testsupport::SmtpServer& smtp, std::vector<std::string> more = {})
{
    StoreServer::Options options;
    options.arguments = {"--smtp-url", smtp.url()};
    options.arguments.insert(options.arguments.end(), more.begin(), more.end());
    return options;
}

class PasswordResetTest : public testsupport::OnEveryEngine {
protected:
    // The mail that reaches ana's mailbox after a reset request.
    std::string resetMailFor(const std::string& address)
    {
        StoreCaller anonymous(store);
        auto before = smtp.messages().size();
        auto answer = requestReset(anonymous, {{"email", address}});
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.json(), nlohmann::json::object());
        EXPECT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() > before; }, 20s));
        auto messages = smtp.messages();
        return messages.empty() ? std::string() : messages.back();
    }

    testsupport::SmtpServer smtp;
    StoreServer store{onThisEngine(mailTo(smtp))};
    testsupport::Browser browser;
};

TEST_P(PasswordResetTest, TheMailedLinkSetsANewPasswordInABrowserAndEndsEveryOldSession)
{
    auto phone = StoreCaller::signUp(store, "ana");
    StoreCaller laptop(store);
    laptop.http().setHeader("X-Zelvio-Session", logIn(laptop, "ana", password("ana")).json()["sessionToken"]);

    std::string mail = resetMailFor("ana@example.org");
    EXPECT_THAT(mail, HasSubstr("To: ana@example.org"));
    EXPECT_THAT(mail, HasSubstr("Subject: Reset your Zelvio password"));
    std::string link = linkIn(mail);
    ASSERT_THAT(link, ::testing::StartsWith(store.baseUrl() + "/reset/"));
    EXPECT_THAT(store.output(), Not(HasSubstr(tokenOf(link))));

    std::string page = browser.dumpDom(link);
    EXPECT_THAT(page, HasSubstr("Choose a new password"));
    EXPECT_THAT(page, HasSubstr("name=\"password\""));
    std::string action = formActionOf(page, link);
    ASSERT_EQ(action, link);

    std::string newPassword = "nüevo secreto+&=";
    std::string answer = browser.submitForm(action, {{"password", newPassword}, {"confirmation", newPassword}});
    EXPECT_THAT(answer, HasSubstr("Your password has been changed."));

    StoreCaller device(store);
    EXPECT_EQ(logIn(device, "ana", newPassword).status, 200);
    EXPECT_EQ(logIn(device, "ana", password("ana")).status, 401);
    EXPECT_EQ(phone.http().get("/users/me").status, 401);
    EXPECT_EQ(laptop.http().get("/users/me").status, 401);

    // The link worked once.
    EXPECT_THAT(browser.dumpDom(link), HasSubstr("has expired or has already been used"));
    testsupport::HttpClient http(store.baseUrl());
    auto again = http.post(link.substr(store.baseUrl().size()), formBody("third"), "application/x-www-form-urlencoded");
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(logIn(device, "ana", "third").status, 401);
    EXPECT_EQ(logIn(device, "ana", newPassword).status, 200);
}

TEST_P(PasswordResetTest, OpeningTheLinkOnlyShowsTheFormAndSpendsNothing)
{
    StoreCaller::signUp(store, "ana");
    std::string link = linkIn(resetMailFor("ana@example.org"));
    // A mail scanner, then the person, open the link.
    EXPECT_THAT(browser.dumpDom(link), HasSubstr("name=\"password\""));
    EXPECT_THAT(browser.dumpDom(link), HasSubstr("name=\"password\""));

    StoreCaller device(store);
    EXPECT_EQ(logIn(device, "ana", password("ana")).status, 200);
    testsupport::HttpClient http(store.baseUrl());
    auto set = http.post(link.substr(store.baseUrl().size()), formBody("brand new"), "application/x-www-form-urlencoded");
    EXPECT_EQ(set.status, 200);
    EXPECT_THAT(set.body, HasSubstr("Your password has been changed."));
    EXPECT_EQ(logIn(device, "ana", "brand new").status, 200);
}

TEST_P(PasswordResetTest, OfTwoSubmissionsAtOnceExactlyOneSetsThePassword)
{
    StoreCaller::signUp(store, "ana");
    std::string path = linkIn(resetMailFor("ana@example.org")).substr(store.baseUrl().size());
    const std::string passwords[2] = {"first of two", "second of two"};
    long statuses[2] = {0, 0};
    std::vector<std::thread> submitters;
    for (int i = 0; i < 2; ++i) {
        submitters.emplace_back([&, i] {
            testsupport::HttpClient http(store.baseUrl());
            statuses[i] = http.post(path, formBody(passwords[i]), "application/x-www-form-urlencoded").status;
        });
    }
    for (auto& submitter : submitters)
        submitter.join();
    ASSERT_THAT(statuses, ::testing::UnorderedElementsAre(200, 404));
    int winner = statuses[0] == 200 ? 0 : 1;
    StoreCaller device(store);
    EXPECT_EQ(logIn(device, "ana", passwords[winner]).status, 200);
    EXPECT_EQ(logIn(device, "ana", passwords[1 - winner]).status, 401);
}

TEST_P(PasswordResetTest, AFormWithoutAPasswordIsRefusedAndTheLinkStaysUsable)
{
    StoreCaller::signUp(store, "ana");
    std::string link = linkIn(resetMailFor("ana@example.org"));
    std::string path = link.substr(store.baseUrl().size());
    testsupport::HttpClient http(store.baseUrl());
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    } cases[] = {
        {"no password", "confirmation=x", "Please enter a new password."},
        {"an empty password", "password=&confirmation=", "Please enter a new password."},
        {"two different passwords", "password=one&confirmation=two", "The two passwords are not the same."},
        {"a broken escape", "password=%zz", "The form could not be read."},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        auto answer = http.post(path, scenario.body, "application/x-www-form-urlencoded");
        EXPECT_EQ(answer.status, 400);
        EXPECT_THAT(answer.body, HasSubstr(scenario.message));
        EXPECT_THAT(answer.body, HasSubstr("name=\"password\""));
    }
    StoreCaller device(store);
    EXPECT_EQ(logIn(device, "ana", password("ana")).status, 200);
    EXPECT_EQ(http.post(path, formBody("finally"), "application/x-www-form-urlencoded").status, 200);
}

TEST_P(PasswordResetTest, AnUnknownAddressGetsTheSameAnswerAndNoMail)
{
    StoreCaller::signUp(store, "ana");
    StoreCaller anonymous(store);
    auto unknown = requestReset(anonymous, {{"email", "nobody@example.org"}});
    auto known = requestReset(anonymous, {{"email", "ANA@example.org"}});
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, known.body);
    // Mail leaves in request order: had the unknown address got one, it would come first.
    ASSERT_TRUE(testsupport::pollUntil([&] { return !smtp.messages().empty(); }, 20s));
    auto messages = smtp.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("To: ana@example.org"));
}

TEST_P(PasswordResetTest, AnEmptyOrMalformedAddressIsAClearError)
{
    StoreCaller anonymous(store);
    struct Case {
        const char* name;
        nlohmann::json body;
        const char* code;
        const char* message;
    } cases[] = {
        {"no address", nlohmann::json::object(), "email_missing", "An e-mail address is required to reset a password."},
        {"an empty address", {{"email", ""}}, "email_missing", "An e-mail address is required to reset a password."},
        {"a number", {{"email", 5}}, "email_missing", "An e-mail address is required to reset a password."},
        {"no @", {{"email", "ana"}}, "invalid_email", "The e-mail address is not valid."},
        {"no dot in the domain", {{"email", "ana@example"}}, "invalid_email", "The e-mail address is not valid."},
        {"a space", {{"email", "ana @example.org"}}, "invalid_email", "The e-mail address is not valid."},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        auto answer = requestReset(anonymous, scenario.body);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.json().value("code", ""), scenario.code);
        EXPECT_EQ(answer.json().value("message", ""), scenario.message);
    }
}

// The mail speaks the language the app asks in (its Accept-Language, the desktop's), and
// the pages the language of the browser that opens the link.
TEST_P(PasswordResetTest, TheMailSpeaksTheAppsLanguageAndThePagesTheBrowsers)
{
    StoreCaller::signUp(store, "ana");
    StoreCaller catalanApp(store);
    catalanApp.http().setHeader("Accept-Language", "ca-ES, ca;q=0.9, en;q=0.5");
    auto before = smtp.messages().size();
    ASSERT_EQ(requestReset(catalanApp, {{"email", "ana@example.org"}}).status, 200);
    ASSERT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() > before; }, 20s));
    std::string mail = smtp.messages().back();
    EXPECT_THAT(mail, HasSubstr("Subject: Restableix la contrasenya de Zelvio"));
    EXPECT_THAT(mail, HasSubstr("Hola, ana:"));
    EXPECT_THAT(mail, HasSubstr("algú, probablement tu, ha demanat restablir la contrasenya del teu compte de Zelvio «ana»."));
    EXPECT_THAT(mail, HasSubstr("L'enllaç funciona una sola vegada i durant 60 minuts."));
    EXPECT_THAT(mail, Not(HasSubstr("Open this link")));
    std::string link = linkIn(mail);
    ASSERT_FALSE(link.empty()) << mail;

    testsupport::Browser spanish("es");
    std::string page = spanish.dumpDom(link);
    EXPECT_THAT(page, HasSubstr("<html lang=\"es\">"));
    EXPECT_THAT(page, HasSubstr("Elige una contraseña nueva"));
    EXPECT_THAT(page, HasSubstr("Vuelve a escribirla"));
    std::string refused = spanish.submitForm(link, {{"password", "uno"}, {"confirmation", "otro"}});
    EXPECT_THAT(refused, HasSubstr("Las dos contraseñas no son iguales. Vuelve a escribirlas."));
    std::string done = spanish.submitForm(link, {{"password", "nueva clave"}, {"confirmation", "nueva clave"}});
    EXPECT_THAT(done, HasSubstr("Tu contraseña se ha cambiado."));
    EXPECT_THAT(browser.dumpDom(link), HasSubstr("has expired or has already been used")) << "an English browser's page";
}

TEST_P(PasswordResetTest, ASpanishMailsSubjectIsOneEncodedWordAndItsBodyUtf8)
{
    StoreCaller::signUp(store, "ana");
    StoreCaller spanishApp(store);
    spanishApp.http().setHeader("Accept-Language", "es");
    auto before = smtp.messages().size();
    ASSERT_EQ(requestReset(spanishApp, {{"email", "ana@example.org"}}).status, 200);
    ASSERT_TRUE(testsupport::pollUntil([&] { return smtp.messages().size() > before; }, 20s));
    std::string mail = smtp.messages().back();
    // "Restablece tu contraseña de Zelvio".
    EXPECT_THAT(mail, HasSubstr("Subject: =?UTF-8?B?UmVzdGFibGVjZSB0dSBjb250cmFzZcOxYSBkZSBaZWx2aW8=?="));
    EXPECT_THAT(mail, HasSubstr("Content-Type: text/plain; charset=utf-8"));
    EXPECT_THAT(mail, HasSubstr("alguien, probablemente tú, ha pedido restablecer la contraseña"));
}

TEST_P(PasswordResetTest, ARefusedRequestSaysWhyInTheLanguageAskedForOrElseInEnglish)
{
    struct Case {
        const char* acceptLanguage;
        const char* message;
    } cases[] = {
        {"es-ES,es;q=0.9", "La dirección de correo electrónico no es válida."},
        {"fr-FR, ca;q=0.8", "L'adreça electrònica no és vàlida."},
        {"fr-FR, de;q=0.8", "The e-mail address is not valid."},
        {"ca;q=0, en", "The e-mail address is not valid."},
        {"", "The e-mail address is not valid."},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.acceptLanguage);
        StoreCaller app(store);
        app.http().setHeader("Accept-Language", scenario.acceptLanguage);
        auto answer = requestReset(app, {{"email", "ana"}});
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.json().value("code", ""), "invalid_email");
        EXPECT_EQ(answer.json().value("message", ""), scenario.message);
    }
}

TEST_P(PasswordResetTest, ALinkThatIsNotOneShowsTheErrorPageWithoutEchoingIt)
{
    testsupport::HttpClient http(store.baseUrl());
    for (const char* path : {"/reset/%3Cscript%3Ealert(1)%3C%2Fscript%3E", "/reset/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}) {
        SCOPED_TRACE(path);
        auto answer = http.get(path);
        EXPECT_EQ(answer.status, 404);
        EXPECT_THAT(answer.contentType, HasSubstr("text/html"));
        EXPECT_THAT(answer.body, HasSubstr("has expired or has already been used"));
        EXPECT_THAT(answer.body, Not(HasSubstr("<script")));
        EXPECT_THAT(answer.body, Not(HasSubstr("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")));
    }
}

class PasswordResetLifetimeTest : public testsupport::OnEveryEngine {};

TEST_P(PasswordResetLifetimeTest, AnExpiredLinkIsRefused)
{
    testsupport::SmtpServer smtp;
    StoreServer store(onThisEngine(mailTo(smtp, {"--reset-link-lifetime", "0"})));
    StoreCaller::signUp(store, "ana");
    StoreCaller anonymous(store);
    ASSERT_EQ(requestReset(anonymous, {{"email", "ana@example.org"}}).status, 200);
    ASSERT_TRUE(testsupport::pollUntil([&] { return !smtp.messages().empty(); }, 20s));
    std::string link = linkIn(smtp.messages()[0]);
    ASSERT_FALSE(link.empty());

    testsupport::HttpClient http(store.baseUrl());
    std::string path = link.substr(store.baseUrl().size());
    auto page = http.get(path);
    EXPECT_EQ(page.status, 404);
    EXPECT_THAT(page.body, HasSubstr("has expired or has already been used"));
    EXPECT_EQ(http.post(path, formBody("late"), "application/x-www-form-urlencoded").status, 404);
    EXPECT_EQ(logIn(anonymous, "ana", "late").status, 401);
    EXPECT_EQ(logIn(anonymous, "ana", password("ana")).status, 200);
}

class PasswordResetLimitTest : public testsupport::OnEveryEngine {};

TEST_P(PasswordResetLimitTest, ResetRequestsFromOneAddressAreLimited)
{
    testsupport::SmtpServer smtp;
    StoreServer store(onThisEngine(mailTo(smtp, {"--reset-requests-per-address", "2"})));
    StoreCaller anonymous(store);
    EXPECT_EQ(requestReset(anonymous, {{"email", "a@example.org"}}).status, 200);
    EXPECT_EQ(requestReset(anonymous, {{"email", "b@example.org"}}).status, 200);
    auto third = requestReset(anonymous, {{"email", "c@example.org"}});
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.json()["message"], "Too many password reset requests. Please try again later.");
}

TEST_P(PasswordResetLimitTest, ResetRequestsForOneAccountAddressAreLimitedInAnyLetterCase)
{
    testsupport::SmtpServer smtp;
    StoreServer store(onThisEngine(mailTo(smtp, {"--reset-requests-per-account", "2"})));
    StoreCaller anonymous(store);
    EXPECT_EQ(requestReset(anonymous, {{"email", "ana@example.org"}}).status, 200);
    EXPECT_EQ(requestReset(anonymous, {{"email", "Ana@Example.org"}}).status, 200);
    auto third = requestReset(anonymous, {{"email", "ANA@example.org"}});
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.json()["code"], "too_many_requests");
    EXPECT_EQ(third.json()["message"], "Too many password reset requests. Please try again later.");
    // Another person on the same machine still has their own budget.
    EXPECT_EQ(requestReset(anonymous, {{"email", "bea@example.org"}}).status, 200);
}

class PasswordResetOutboxTest : public testsupport::OnEveryEngine {};

TEST_P(PasswordResetOutboxTest, WithoutAnSmtpServerEachMailIsOneEmlFileInTheOutbox)
{
    StoreServer store{onThisEngine()};
    StoreCaller::signUp(store, "ana");
    StoreCaller::signUp(store, "bea");
    StoreCaller anonymous(store);
    ASSERT_EQ(requestReset(anonymous, {{"email", "ana@example.org"}}).status, 200);
    ASSERT_EQ(requestReset(anonymous, {{"email", "bea@example.org"}}).status, 200);

    auto outbox = store.dataFolder() / "data" / "outbox";
    auto files = [&] {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(outbox, error))
            found.push_back(entry.path());
        return found;
    };
    // A mail being written is a hidden temporary file; only whole mails end in .eml, and
    // once both are written nothing else is left in the folder.
    auto wholeMails = [&] {
        auto found = files();
        return std::count_if(found.begin(), found.end(), [](const auto& file) { return file.extension() == ".eml"; });
    };
    // The service logs each mail after writing it, so the log may lag the folder.
    auto loggedMails = [&] {
        std::string output = store.output();
        std::size_t count = 0;
        for (auto at = output.find("mail: wrote "); at != std::string::npos; at = output.find("mail: wrote ", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(testsupport::pollUntil([&] { return wholeMails() == 2 && files().size() == 2 && loggedMails() == 2; }, 20s))
        << store.output();
    std::string recipients;
    for (const auto& file : files()) {
        EXPECT_EQ(file.extension(), ".eml");
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string mail = text.str();
        EXPECT_THAT(mail, HasSubstr("\r\n\r\n"));
        std::string link = linkIn(mail);
        EXPECT_FALSE(link.empty());
        EXPECT_THAT(store.output(), HasSubstr("mail: wrote " + file.string()));
        EXPECT_THAT(store.output(), Not(HasSubstr(tokenOf(link))));
        recipients += mail.find("To: ana@example.org") != std::string::npos ? "ana " : "";
        recipients += mail.find("To: bea@example.org") != std::string::npos ? "bea " : "";
    }
    EXPECT_THAT(recipients, HasSubstr("ana"));
    EXPECT_THAT(recipients, HasSubstr("bea"));
}

}

ZELVIO_ON_EVERY_ENGINE(PasswordResetTest);
ZELVIO_ON_EVERY_ENGINE(PasswordResetLifetimeTest);
ZELVIO_ON_EVERY_ENGINE(PasswordResetLimitTest);
ZELVIO_ON_EVERY_ENGINE(PasswordResetOutboxTest);
