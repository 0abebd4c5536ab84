#pragma once

// RequestMetrics: the requests a server answered, counted by route (its pattern, so that
// an id in the path makes no series of its own), method and status, and how long each
// took from its whole arrival to its answer (the wait for a worker included), by route
// and method. Safe from any thread.
//
//   metrics.record("/classes/{className}", "POST", 201, elapsed);
//   metrics.collect(families);   // zelvio_http_requests_total, zelvio_http_request_duration_seconds
//
// A request no route matched is counted under the route "(none)".

#include "store/server/metrics/Metrics.h"

#include <prometheus/counter.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

namespace store::server {

class RequestMetrics {
public:
    RequestMetrics();

    void record(std::string_view route, std::string_view method, int status, std::chrono::steady_clock::duration took);
    void collect(MetricFamilies& families) const;

private:
    // A request's two series, found again by its route, method and status without making
    // their labels anew (the families make them once, when the series first appears).
    struct Series {
        prometheus::Counter* answered;
        prometheus::Histogram* duration;
    };
    Series seriesOf(std::string_view route, std::string_view method, int status);

    prometheus::Family<prometheus::Counter> m_answered;
    prometheus::Family<prometheus::Histogram> m_durations;
    std::mutex m_mutex;
    std::map<std::tuple<std::string, std::string, int>, Series, std::less<>> m_series;
};

}
