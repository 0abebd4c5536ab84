/*
 * Serves the metrics page through a small HTTP server of its own. A request passes from m_server
 * through m_pipeline and m_routes to scrape(), which has m_collect fill a fresh set of families
 * and returns them as text. Nothing is carried over between scrapes.
 */
#include "store/server/MetricsEndpoint.h"

namespace store::server {

namespace {

RouteTable metricsRoutes(Handler scrape)
{
    RouteTable routes;
    routes.add({Method::get, "/metrics", Lane::requests, BodyKind::none, SessionRequirement::optional, KeyCheck::none,
        std::move(scrape)});
    return routes;
}

// One I/O thread and a worker or two: a scraper asks every few seconds.
HttpServerSettings metricsServerSettings(const ListenAddress& address)
{
    HttpServerSettings settings;
    settings.address = address.address;
    settings.port = address.port;
    settings.threads = 1;
    settings.requestWorkers = 2;
    settings.requestQueue = 16;
    settings.writeWorkers = 1;
    settings.writeQueue = 0;
    settings.hashingWorkers = 1;
    settings.hashingQueue = 0;
    return settings;
}

}

// Each member is built from ones before it, so their order in the class must stay. The route's
// handler keeps this pointer, so the object must stay where it was built.
MetricsEndpoint::MetricsEndpoint(const ListenAddress& address, Collector collect, SessionResolver& sessions)
    : m_collect(std::move(collect))
    , m_routes(metricsRoutes([this](const Request& request) { return scrape(request); }))
    , m_pipeline(m_routes, ClientKeys{}, sessions)
    , m_server(m_pipeline, metricsServerSettings(address))
{
}

base::Result<unsigned short> MetricsEndpoint::start()
{
    return m_server.start();
}

Response MetricsEndpoint::scrape(const Request&)
{
    MetricFamilies families;
    m_collect(families);
    Response response;
    response.contentType = metricsContentType;
    response.body = metricsText(families);
    return response;
}

}
