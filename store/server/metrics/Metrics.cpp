/*
 * Builds and serializes the metric families a scrape returns. Parts gather theirs with
 * pulledFamily() and appendFamilies(), and metricsText() writes the whole list out.
 */
#include "store/server/metrics/Metrics.h"

#include <prometheus/text_serializer.h>

namespace store::server {

// Upper bounds in seconds, in the ascending order a histogram needs; slower observations fall into
// the implicit last bucket.
prometheus::Histogram::BucketBoundaries secondsBuckets()
{
    return {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
}

prometheus::Histogram::BucketBoundaries sizeBuckets()
{
    return {1, 2, 4, 8, 16, 32, 64, 128, 256};
}

prometheus::MetricFamily pulledFamily(std::string name, std::string help, prometheus::MetricType type,
    const std::vector<std::pair<prometheus::Labels, double>>& samples)
{
    prometheus::MetricFamily family{std::move(name), std::move(help), type, {}};
    for (const auto& [labels, value] : samples) {
        prometheus::ClientMetric metric;
        for (const auto& [label, text] : labels)
            metric.label.push_back({label, text});
        // The value must go into the member that matches the type, since the serializer picks the
        // member to print by type. Any type but Counter is stored as a gauge.
        if (type == prometheus::MetricType::Counter)
            metric.counter.value = value;
        else
            metric.gauge.value = value;
        family.metric.push_back(std::move(metric));
    }
    return family;
}

void appendFamilies(MetricFamilies& families, std::vector<prometheus::MetricFamily> more)
{
    for (auto& family : more)
        families.push_back(std::move(family));
}

std::string metricsText(const MetricFamilies& families)
{
    return prometheus::TextSerializer().Serialize(families);
}

}
