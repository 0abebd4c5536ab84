#pragma once

// StoreService: the whole zelvio-store service, assembled from its settings: the
// database with its schema, the records, the files, the account side (when built in),
// the request pipeline and the HTTP server.
//
//   auto service = StoreService::start(settings);   // Result<std::unique_ptr<StoreService>>
//   if (!service) { log(service.error().message); return 1; }
//   std::cout << "listening on port " << (*service)->port() << std::endl;
//   (*service)->wait();                              // until SIGINT or SIGTERM
//
// The account side plugs in through store/server/AccountsInstall.h, which declares
//   void installAccounts(ServiceContext& context);
// (see store/server/README.md).

#include "store/server/ServiceSettings.h"

#include <memory>

#include "base/Result.h"

namespace store::server {

class StoreService {
public:
    static base::Result<std::unique_ptr<StoreService>> start(ServiceSettings settings);
    ~StoreService();

    unsigned short port() const;
    void wait();
    void stop();

private:
    struct Parts;
    explicit StoreService(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> m_parts;
};

}
