#pragma once

// PrometheusServer: a real Prometheus server for tests (Debian's `prometheus`), on a free
// loopback port with its storage in a folder of its own, scraping `targets` (ADDRESS:PORT,
// path /metrics) every second as the job "zelvio-store". A test reads what it scraped
// through Prometheus's own HTTP API, as a dashboard or an alert would:
//
//   testsupport::PrometheusServer prometheus({"127.0.0.1:" + std::to_string(metricsPort)});
//   ASSERT_TRUE(testsupport::pollUntil([&] {
//       return prometheus.value("sum(zelvio_http_requests_total{status=\"201\"})") == 5;
//   }, 60s));
//
// Stopped (SIGTERM, then SIGKILL) and its folder removed when the object dies; construction
// throws std::runtime_error, with the server's log, when it is not ready within 60 s.

#include "support/TestPaths.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class PrometheusServer {
public:
    explicit PrometheusServer(const std::vector<std::string>& targets);
    ~PrometheusServer();
    PrometheusServer(const PrometheusServer&) = delete;
    PrometheusServer& operator=(const PrometheusServer&) = delete;

    // The value of the PromQL `query` now, when it gives one sample; nothing when it gives
    // none (not scraped yet) or several.
    std::optional<double> value(const std::string& query) const;
    std::string log() const;

private:
    bool launchOnPort();

    TemporaryFolder m_folder;
    unsigned short m_port = 0;
    pid_t m_pid = -1;
};

}
