#pragma once

// StoreService: the whole zelvio-store service, assembled from its settings: the
// storage with its schema (records, files, accounts; Storage.h), the account side, the
// request pipeline and the HTTP server.
//
//   auto service = StoreService::start(settings);   // Result<std::unique_ptr<StoreService>>
//   if (!service) { base::log(service.error().message); return 1; }
//   std::cout << "listening on port " << (*service)->port() << std::endl;
//   (*service)->wait();                              // until SIGINT or SIGTERM
//
// The app's domain rules (domain/) govern the storage's records from the start, so every
// write of an event or a join follows them.
//
// The parts are members in the order they depend on each other, so they are destroyed in
// reverse: the HTTP server stops before anything a request uses goes, and the account
// service (whose shutdown still sends the queued reset mails) before its settings and
// the storage. The data folder's lock (DataFolderLock.h) is taken first and let go last:
// a second service on the same folder is refused before it opens anything.

#include "store/server/DataFolderLock.h"
#include "store/server/MetricsEndpoint.h"
#include "store/server/RepeatedLinesTicker.h"
#include "store/server/ServiceSettings.h"
#include "store/server/accounts/AccountService.h"
#include "store/server/accounts/AccountSettings.h"
#include "store/server/domain/AttendanceRoutes.h"
#include "store/server/domain/CalendarFeedRoutes.h"
#include "store/server/domain/DomainRules.h"
#include "store/server/domain/NoticeClock.h"
#include "store/server/domain/NoticeRoutes.h"
#include "store/server/domain/NoticeSender.h"
#include "store/server/domain/PersonalDataRoutes.h"
#include "store/server/files/FileRoutes.h"
#include "store/server/http/HttpServer.h"
#include "store/server/http/RequestPipeline.h"
#include "store/server/http/RouteTable.h"
#include "store/server/records/RecordRoutes.h"
#include "store/server/storage/Storage.h"

#include <memory>

#include "base/Result.h"

namespace store::server {

class StoreService {
public:
    static base::Result<std::unique_ptr<StoreService>> start(ServiceSettings settings);
    StoreService(const StoreService&) = delete;
    StoreService& operator=(const StoreService&) = delete;

    unsigned short port() const { return m_settings.port; }
    void wait();
    void stop();

private:
    StoreService(DataFolderLock dataLock, ServiceSettings settings, std::unique_ptr<Storage> storage,
        AccountSettings accountSettings, std::unique_ptr<Mailer> mailer);
    base::Result<void> migrateAndListen();
    base::Result<void> serveMetrics();
    void collectMetrics(MetricFamilies& families);

    DataFolderLock m_dataLock;
    // Writes the counts of repeated log lines while the service lives, the last at its end.
    RepeatedLinesTicker m_repeatedLines;
    ServiceSettings m_settings;
    std::unique_ptr<Storage> m_storage;
    // Given to the storage's records as soon as it is here; gone only after the server.
    domain::NoticeClock m_noticeClock;
    domain::DomainRules m_domainRules;
    AccountSettings m_accountSettings;
    AccountService m_accounts;
    RecordRoutes m_recordRoutes;
    FileRoutes m_fileRoutes;
    domain::AttendanceRoutes m_attendanceRoutes;
    domain::CalendarFeedRoutes m_calendarFeedRoutes;
    domain::PersonalDataRoutes m_personalDataRoutes;
    domain::NoticeRoutes m_noticeRoutes;
    RouteTable m_routes;
    RequestPipeline m_pipeline;
    HttpServer m_server;
    // Mails through the account service's queue; stops first.
    domain::NoticeSender m_noticeSender;
    // Made when the settings name a metrics listener; goes first, as it reads the server.
    std::unique_ptr<MetricsEndpoint> m_metrics;
};

}
