#pragma once

// MetricsEndpoint: GET /metrics in Prometheus's text format, on a plain-HTTP listener of
// its own (ServiceSettings::metrics, loopback or a private address), never on the public
// port. It needs no keys, as a scraper sends none; every other path is 404. Each scrape
// asks the service's parts for their numbers then (`collect`), so nothing is kept for it.
//
//   MetricsEndpoint metrics({"127.0.0.1", 9631}, [&](MetricFamilies& families) { server.collectMetrics(families); },
//       sessions);
//   auto bound = metrics.start();   // Result<unsigned short>
//
// What the numbers are is docs/api.md's "Metrics".

#include "store/server/ServiceSettings.h"
#include "store/server/http/HttpServer.h"
#include "store/server/http/RequestPipeline.h"
#include "store/server/http/RouteTable.h"
#include "store/server/metrics/Metrics.h"

#include <functional>

#include "base/Result.h"

namespace store::server {

class MetricsEndpoint {
public:
    using Collector = std::function<void(MetricFamilies&)>;

    MetricsEndpoint(const ListenAddress& address, Collector collect, SessionResolver& sessions);
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    // Binds and serves; the port bound.
    base::Result<unsigned short> start();

private:
    Response scrape(const Request& request);

    Collector m_collect;
    RouteTable m_routes;
    RequestPipeline m_pipeline;
    HttpServer m_server;
};

}
