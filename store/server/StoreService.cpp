/*
 * Assembles the running service from its settings and controls its life. start() checks the
 * settings, locks the data folder, opens mail and storage, constructs the service and then calls
 * migrateAndListen(), which brings the schema up to date before the port opens. The constructor
 * wires the parts together by reference, so they share one storage, one account side and one
 * settings object. A failure at any step is returned as an error, and what was already built is
 * released by its destructors.
 */
#include "store/server/StoreService.h"

#include "store/server/ServiceRoutes.h"
#include "store/server/StorageEngines.h"

#include "store/server/accounts/AccountOptions.h"

#include "base/Log.h"

#include <system_error>

namespace store::server {

namespace {

HttpServerSettings httpServerSettings(const ServiceSettings& service)
{
    HttpServerSettings settings;
    settings.address = service.listenAddress;
    settings.port = service.port;
    settings.threads = service.threads;
    settings.tls = service.tls;
    settings.trustedProxies = service.trustedProxies;
    // Derived from the account side's own setting: 4 hash workers there give 8 here.
    settings.hashingWorkers = 2 * service.accountOptions.hashWorkers;
    return settings;
}

// The address reset links start with, without a trailing slash: the configured public URL,
// or the address the service listens on.
std::string publicUrlOf(const ServiceSettings& settings)
{
    std::string url = settings.publicUrl;
    if (url.empty()) {
        bool bracketed = settings.listenAddress.find(':') != std::string::npos;
        std::string host = bracketed ? "[" + settings.listenAddress + "]" : settings.listenAddress;
        url = std::string(settings.tls ? "https://" : "http://") + host + ":" + std::to_string(settings.port);
    }
    // Strips every trailing slash, not just one, so that a path starting with a slash can be
    // appended directly.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// Has to run after complete(), which fills in outboxFolder when none was given.
base::Result<AccountSettings> accountSettingsOf(const ServiceSettings& service)
{
    auto settings = accountSettingsFrom(service.accountOptions);
    if (!settings)
        return settings.error();
    settings->mail.smtpUrl = service.smtpUrl;
    settings->mail.outboxFolder = service.outboxFolder;
    return settings;
}

}

base::Result<std::unique_ptr<StoreService>> StoreService::start(ServiceSettings settings)
{
    if (auto completed = settings.complete(); !completed)
        return completed.error();
    std::error_code error;
    // A folder that already exists is no error, so this works for a first start and a restart
    // alike.
    std::filesystem::create_directories(settings.dataFolder, error);
    if (error)
        return base::Error{base::ErrorCode::internal, "data_folder",
            "cannot create " + settings.dataFolder.string() + ": " + error.message()};
    // The folder must exist before it can be locked, and the lock is held before the storage in it
    // is opened. It then moves into the service and is kept as long as the service is.
    auto dataLock = DataFolderLock::take(settings.dataFolder);
    if (!dataLock)
        return dataLock.error();
    auto accountSettings = accountSettingsOf(settings);
    if (!accountSettings)
        return accountSettings.error();
    auto mailer = Mailer::fromSettings(accountSettings->mail);
    if (!mailer)
        return mailer.error();
    auto storage = openStorage(settings.storage, settings.dataFolder, StatementLimits::service, settings.wal);
    if (!storage)
        return storage.error();

    // The service stays at one heap address, because the constructor stores callbacks that capture
    // this and passes members to each other by reference. The settings are moved from here on, so
    // every use of the local copy has to come earlier.
    std::unique_ptr<StoreService> service(new StoreService(std::move(*dataLock), std::move(settings), std::move(*storage),
        std::move(*accountSettings), std::move(*mailer)));
    if (auto listening = service->migrateAndListen(); !listening)
        return listening.error();
    base::log("zelvio-store: data in the " + service->m_storage->description());
    base::log("zelvio-store: mail goes to the " + service->m_accounts.mailer().description());
    return service;
}

// Members are initialised in the order the class declares them, not the order written here, so a
// part must be declared after those it is built from: the settings and storage first, then the
// accounts and routes, then the pipeline and the server. The initialisers read m_settings because
// the parameter has already been moved from.
StoreService::StoreService(DataFolderLock dataLock, ServiceSettings settings, std::unique_ptr<Storage> storage,
    AccountSettings accountSettings, std::unique_ptr<Mailer> mailer)
    : m_dataLock(std::move(dataLock))
    , m_settings(std::move(settings))
    , m_storage(std::move(storage))
    , m_noticeClock(m_settings.noticeClockFile)
    , m_domainRules(domain::DomainClock{m_settings.clockShift}, m_noticeClock)
    , m_accountSettings(std::move(accountSettings))
    , m_accounts(*m_storage, m_accountSettings, std::move(mailer))
    , m_recordRoutes(m_storage->records())
    , m_fileRoutes(m_storage->files())
    , m_attendanceRoutes(m_storage->records())
    , m_calendarFeedRoutes(m_storage->records(), [this] { return publicUrlOf(m_settings); },
          domain::DomainClock{m_settings.clockShift})
    , m_personalDataRoutes(m_storage->records(), m_storage->accounts(), m_storage->files(), m_accounts.hasher(),
          m_storage->attemptCounter("delete-account", {.limit = 10, .window = std::chrono::minutes(15)}))
    , m_noticeRoutes(m_storage->records())
    , m_routes(serviceRoutes(m_recordRoutes, m_fileRoutes, m_accounts, m_attendanceRoutes, m_calendarFeedRoutes,
          m_personalDataRoutes, m_noticeRoutes))
    , m_pipeline(m_routes, m_settings.keys, m_accounts.sessions())
    , m_server(m_pipeline, httpServerSettings(m_settings))
    , m_noticeSender(m_storage->records(), m_storage->accounts(), m_accounts.mailQueue(), m_noticeClock,
          m_settings.noticeTick)
{
    // Set before migrateAndListen() opens the port, so no request reaches the records without the
    // domain rules.
    m_storage->records().setRules(&m_domainRules);
    // Reset links are made after the service listens, when the bound port is known.
    m_accountSettings.publicUrl = [this] { return publicUrlOf(m_settings); };
}

// The order matters: preparing needs the current schema, and requests may arrive as soon as the
// server starts, so both come before it.
base::Result<void> StoreService::migrateAndListen()
{
    if (auto migrated = m_storage->migrate(); !migrated)
        return migrated.error();
    if (auto prepared = m_storage->prepareToServe(); !prepared)
        return prepared.error();
    auto bound = m_server.start();
    if (!bound)
        return bound.error();
    // If port 0 was configured, the system chose the port, and publicUrlOf() must use the real
    // one. The notice sender therefore starts after this line, as its storeHost is taken from that
    // URL.
    m_settings.port = *bound;
    m_noticeSender.start({.from = m_accountSettings.mailFrom, .storeHost = domain::hostOf(publicUrlOf(m_settings))});
    return serveMetrics();
}

base::Result<void> StoreService::serveMetrics()
{
    // Without a metrics address this succeeds and m_metrics stays null.
    if (!m_settings.metrics)
        return {};
    // The endpoint calls back into this service for its figures, so it must not outlive it.
    m_metrics = std::make_unique<MetricsEndpoint>(
        *m_settings.metrics, [this](MetricFamilies& families) { collectMetrics(families); }, m_accounts.sessions());
    auto bound = m_metrics->start();
    // This is the last step of starting, so a metrics port that cannot be bound makes the whole
    // start fail, although the public server is already listening.
    if (!bound)
        return bound.error();
    base::log("zelvio-store metrics on " + m_settings.metrics->address + ":" + std::to_string(*bound) + "/metrics");
    return {};
}

// Server, database and mail add their figures to the same object in turn, so one metrics answer
// covers all three.
void StoreService::collectMetrics(MetricFamilies& families)
{
    m_server.collectMetrics(families);
    m_storage->database().collectMetrics(families);
    m_accounts.mail().collectMetrics(families);
}

void StoreService::wait()
{
    m_server.wait();
}

void StoreService::stop()
{
    m_server.stop();
}

}
