#pragma once

// ServiceSettings: everything `zelvio-store serve` is started with (flags or
// ZELVIO_STORE_* environment variables, see main.cpp and docs/api.md).

#include "store/server/accounts/AccountOptions.h"
#include "store/server/http/HttpServer.h"
#include "store/server/http/RequestPipeline.h"
#include "store/server/sqlite/WalSettings.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace store::server {

struct ListenAddress {
    std::string address;
    unsigned short port = 0;
};

struct ServiceSettings {
    std::string listenAddress = "127.0.0.1";
    unsigned short port = 8631;
    std::filesystem::path dataFolder;
    std::string storage;                      // "sqlite:PATH" or "postgresql://..." (Storage.h);
                                              // empty: sqlite:dataFolder/store.sqlite
    std::optional<TlsFiles> tls;
    ClientKeys keys;
    std::string publicUrl;                    // empty: http(s)://listen address/
    std::string smtpUrl;                      // empty: mail goes to the outbox folder
    std::filesystem::path outboxFolder;       // empty: dataFolder / "outbox"
    int threads = 4;
    std::vector<std::string> trustedProxies;  // balancers whose X-Real-IP names the client
    WalSettings wal;                          // SQLite's write-ahead log's limit
    AccountOptions accountOptions;            // the account side's own (AccountOptions.h)
    std::chrono::seconds clockShift{0};       // added to the domain rules' clock (domain/DomainClock.h)
    // Where GET /metrics (Prometheus's text format) is served, plain HTTP on a listener
    // of its own, never the public one; absent: nowhere.
    std::optional<ListenAddress> metrics;
    // Notices by mail: how often the service looks for notices and reminders due, and the
    // file the notices' clock reads (empty: the wall clock; domain/NoticeClock.h).
    std::chrono::milliseconds noticeTick{std::chrono::seconds(30)};
    std::filesystem::path noticeClockFile;

    // Fills the defaults that depend on other settings and refuses what cannot work:
    // no data folder, missing keys, plain HTTP on an address other than loopback.
    base::Result<void> complete();
};

// "127.0.0.1:8631" or "[::1]:8631" into address and port; a storage location
// ("sqlite:PATH", "postgresql://...") checked and kept.
base::Result<void> parseListen(std::string_view text, ServiceSettings& settings);
base::Result<void> parseStorage(std::string_view text, ServiceSettings& settings);
// "127.0.0.1:9631" into settings.metrics.
base::Result<void> parseMetricsListen(std::string_view text, ServiceSettings& settings);

bool isLoopbackAddress(std::string_view address);

}
