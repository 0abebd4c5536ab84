#include "store/server/metrics/RequestMetrics.h"

#include <string>

namespace store::server {

RequestMetrics::RequestMetrics()
    : m_answered("zelvio_http_requests_total", "Requests answered, by route, method and status.", {})
    , m_durations("zelvio_http_request_duration_seconds",
          "Time from a request's arrival to its answer, the wait for a worker included, by route and method.", {})
{
}

void RequestMetrics::record(std::string_view route, std::string_view method, int status,
    std::chrono::steady_clock::duration took)
{
    std::string name = route.empty() ? "(none)" : std::string(route);
    // Add() gives the series already there for the same labels.
    m_answered.Add({{"route", name}, {"method", std::string(method)}, {"status", std::to_string(status)}}).Increment();
    m_durations.Add({{"route", name}, {"method", std::string(method)}}, secondsBuckets())
        .Observe(std::chrono::duration<double>(took).count());
}

void RequestMetrics::collect(MetricFamilies& families) const
{
    appendFamilies(families, m_answered.Collect());
    appendFamilies(families, m_durations.Collect());
}

}
