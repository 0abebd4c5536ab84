/*
 * Builds the account service from the service's settings and hands its migrations, routes and
 * session resolver to the context. The settings are read first and the service is created next, so
 * an error from either step returns before those three are touched.
 */
#include "store/server/AccountsInstall.h"

#include "store/server/AccountOptions.h"
#include "store/server/AccountService.h"
#include "store/server/SmtpMailer.h"

#include "base/Log.h"

namespace store::server {

namespace {

std::string publicUrlOf(const ServiceSettings& settings)
{
    std::string url = settings.publicUrl;
    if (url.empty()) {
        bool bracketed = settings.listenAddress.find(':') != std::string::npos;
        std::string host = bracketed ? "[" + settings.listenAddress + "]" : settings.listenAddress;
        url = std::string(settings.tls ? "https://" : "http://") + host + ":" + std::to_string(settings.port);
    }
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

}

base::Result<void> installAccounts(ServiceContext& context)
{
    auto settings = accountSettingsFrom(context.settings.accountOptions);
    if (!settings)
        return settings.error();
    const ServiceSettings& service = context.settings;
    settings->mail.smtpUrl = service.smtpUrl;
    settings->mail.outboxFolder = service.outboxFolder;
    // Worked out at each call through a reference into `context`, so `context` must outlive this
    // function object.
    settings->publicUrl = [&service] { return publicUrlOf(service); };

    auto& kept = context.keep(std::make_unique<AccountSettings>(std::move(*settings)));
    auto accounts = AccountService::create(context.database, context.records, kept);
    if (!accounts)
        return accounts.error();
    AccountService::addMigrations(context.migrations);
    auto& accountService = context.keep(std::move(*accounts));
    accountService.addTo(context.routes);
    context.sessions = &accountService.sessions();
    base::log("zelvio-store: mail goes to the " + accountService.mailer().description());
    return {};
}

}
