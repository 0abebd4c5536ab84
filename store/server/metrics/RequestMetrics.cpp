/*
 * Counts answered requests and their durations by label set. record() gets the counter and
 * histogram from seriesOf(), which creates them on first use and remembers them, and collect()
 * hands both families to a scrape.
 */
#include "store/server/metrics/RequestMetrics.h"

#include <string>

namespace store::server {

RequestMetrics::RequestMetrics()
    : m_answered("zelvio_http_requests_total", "Requests answered, by route, method and status.", {})
    , m_durations("zelvio_http_request_duration_seconds",
          "Time from a request's arrival to its answer, the wait for a worker included, by route and method.", {})
{
}

RequestMetrics::Series RequestMetrics::seriesOf(std::string_view route, std::string_view method, int status)
{
    // Requests without a route share one label value, so unknown paths add no series of their own.
    if (route.empty())
        route = "(none)";
    // Held over lookup and insertion, so two threads cannot both add a new key; record() updates
    // the metrics after it is released.
    std::lock_guard lock(m_mutex);
    auto found = m_series.find(std::tuple(route, method, status));
    if (found != m_series.end())
        return found->second;
    std::string name(route);
    // Add() gives the series already there for the same labels: one histogram for every status.
    Series series{&m_answered.Add({{"route", name}, {"method", std::string(method)}, {"status", std::to_string(status)}}),
        &m_durations.Add({{"route", name}, {"method", std::string(method)}}, secondsBuckets())};
    m_series.emplace(std::tuple(name, std::string(method), status), series);
    return series;
}

void RequestMetrics::record(std::string_view route, std::string_view method, int status,
    std::chrono::steady_clock::duration took)
{
    auto series = seriesOf(route, method, status);
    series.answered->Increment();
    // Converted to fractional seconds to suit secondsBuckets(): 250 ms is observed as 0.25.
    series.duration->Observe(std::chrono::duration<double>(took).count());
}

void RequestMetrics::collect(MetricFamilies& families) const
{
    appendFamilies(families, m_answered.Collect());
    appendFamilies(families, m_durations.Collect());
}

}
