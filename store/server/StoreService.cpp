#include "store/server/StoreService.h"

#include "store/server/FileRoutes.h"
#include "store/server/HttpServer.h"
#include "store/server/RecordRoutes.h"
#include "store/server/ServiceContext.h"

#if __has_include("store/server/AccountsInstall.h")
#include "store/server/AccountsInstall.h"
#define ZELVIO_STORE_HAS_ACCOUNTS 1
#endif

#include <system_error>

namespace store::server {

struct StoreService::Parts {
    explicit Parts(ServiceSettings given) : settings(std::move(given)) {}

    ServiceSettings settings;
    std::unique_ptr<Database> database;
    MigrationList migrations;
    RouteTable routes;
    std::unique_ptr<RecordStore> records;
    std::unique_ptr<RecordRoutes> recordRoutes;
    std::unique_ptr<FileStore> files;
    std::unique_ptr<FileRoutes> fileRoutes;
    std::unique_ptr<ServiceContext> context;
    NoSessions noSessions;
    std::unique_ptr<RequestPipeline> pipeline;
    std::unique_ptr<HttpServer> server;
    unsigned short port = 0;

    base::Result<void> assemble();
};

namespace {

void addHealth(RouteTable& routes)
{
    routes.add({Method::Get, "/health", BodyKind::None, SessionRequirement::Optional,
        [](const Request&) { return Response::json(200, {{"status", "ok"}}); }, KeyCheck::None});
}

}

base::Result<void> StoreService::Parts::assemble()
{
    std::error_code error;
    std::filesystem::create_directories(settings.dataFolder, error);
    if (error)
        return base::Error{base::ErrorCode::internal, "data_folder", "cannot create " + settings.dataFolder.string() + ": " + error.message()};
    auto opened = Database::open(settings.databaseFile);
    if (!opened)
        return opened.error();
    database = std::move(*opened);

    RecordStore::addMigrations(migrations);
    FileStore::addMigrations(migrations);
    records = std::make_unique<RecordStore>(*database);
    recordRoutes = std::make_unique<RecordRoutes>(*records);
    files = std::make_unique<FileStore>(*database, settings.dataFolder / "files");
    fileRoutes = std::make_unique<FileRoutes>(*files);
    addHealth(routes);
    recordRoutes->addTo(routes);
    fileRoutes->addTo(routes);

    context = std::make_unique<ServiceContext>(ServiceContext{*database, migrations, routes, settings, *records, nullptr, {}});
#ifdef ZELVIO_STORE_HAS_ACCOUNTS
    if (auto installed = installAccounts(*context); !installed)
        return installed.error();
#endif
    if (auto migrated = database->migrate(migrations); !migrated)
        return migrated.error();

    SessionResolver& sessions = context->sessions ? *context->sessions : noSessions;
    pipeline = std::make_unique<RequestPipeline>(routes, settings.keys, sessions);
    server = std::make_unique<HttpServer>(*pipeline,
        HttpServerSettings{settings.listenAddress, settings.port, settings.threads, settings.tls});
    auto bound = server->start();
    if (!bound)
        return bound.error();
    port = *bound;
    // Parts that build addresses from the settings (reset links) need the bound port.
    settings.port = port;
    return {};
}

base::Result<std::unique_ptr<StoreService>> StoreService::start(ServiceSettings settings)
{
    if (auto completed = settings.complete(); !completed)
        return completed.error();
    auto parts = std::make_unique<Parts>(std::move(settings));
    if (auto assembled = parts->assemble(); !assembled)
        return assembled.error();
    return std::unique_ptr<StoreService>(new StoreService(std::move(parts)));
}

StoreService::StoreService(std::unique_ptr<Parts> parts)
    : m_parts(std::move(parts))
{
}

StoreService::~StoreService()
{
    // The server goes first: no request may run while the parts it uses are destroyed.
    m_parts->server.reset();
}

unsigned short StoreService::port() const
{
    return m_parts->port;
}

void StoreService::wait()
{
    m_parts->server->wait();
}

void StoreService::stop()
{
    m_parts->server->stop();
}

}
