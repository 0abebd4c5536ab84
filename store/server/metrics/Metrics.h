#pragma once

// What the service's parts give a scrape: metric families of prometheus-cpp (Debian's
// prometheus-cpp-dev), serialized at the end into Prometheus's text format. A part keeps
// its counters and histograms as prometheus::Family objects of its own and appends their
// Collect() when asked; what it only knows at the moment (a queue's depth, a file's size, a
// count it keeps anyway) it gives as a pulled family:
//
//   void WorkPools::collect(MetricFamilies& families) const
//   {
//       appendFamily(families, m_answered.Collect());
//       families.push_back(pulledFamily("zelvio_work_pool_queued", "Requests waiting ...",
//           prometheus::MetricType::Gauge, {{{{"pool", "requests"}}, queued}}));
//   }
//   response.body = metricsText(families);   // Content-Type: metricsContentType
//
// Nothing is kept for a scrape in between, so every number is as fresh as the scrape.

#include <prometheus/family.h>
#include <prometheus/histogram.h>
#include <prometheus/labels.h>
#include <prometheus/metric_family.h>
#include <prometheus/metric_type.h>

#include <string>
#include <utility>
#include <vector>

namespace store::server {

using MetricFamilies = std::vector<prometheus::MetricFamily>;

inline constexpr const char* metricsContentType = "text/plain; version=0.0.4; charset=utf-8";

// From a millisecond to ten seconds: request times and database waits.
prometheus::Histogram::BucketBoundaries secondsBuckets();
// 1, 2, 4 ... 256: how many writes a commit group holds.
prometheus::Histogram::BucketBoundaries sizeBuckets();

// A family of `type` (Gauge or Counter) with one sample for each labels and value.
prometheus::MetricFamily pulledFamily(std::string name, std::string help, prometheus::MetricType type,
    const std::vector<std::pair<prometheus::Labels, double>>& samples);

void appendFamilies(MetricFamilies& families, std::vector<prometheus::MetricFamily> more);

// Prometheus's text format (version 0.0.4).
std::string metricsText(const MetricFamilies& families);

}
