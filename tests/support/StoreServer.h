#pragma once

// StoreServer: a real zelvio-store process for tests, started from the build
// (ZELVIO_BINARY_DIR/store/server/zelvio-store) on a free loopback port chosen by the
// service itself (--listen 127.0.0.1:0; the fixture reads the port from the line the
// service prints), with a fresh temporary data folder.
//
//   testsupport::StoreServer store;                    // started and answering /health
//   testsupport::HttpClient http(store.baseUrl());
//   store.authorize(http);                             // application id and client key
//   ...
//   store.kill();                                      // kill -9, as a crash would
//   store.start();                                     // again, on the same data folder
//
// Construction throws std::runtime_error when the service does not come up within 20 s
// (Options::startLimit; with the service's output in the message). The process is stopped (SIGTERM, then
// SIGKILL) and the data folder removed when the object dies.
//
// On StoreEngine::postgresql the service keeps its data in a fresh database of the test
// process's PostgreSQL cluster (PostgresServer.h) instead of SQLite, unless the options
// name a --storage of their own; restarts keep that database. Without an engine in the
// options, ZELVIO_TEST_STORAGE=postgresql in the environment chooses PostgreSQL (the
// test folders run whole on each engine); a storage suite of store/server says its
// engine by its fixture (StoreEngine.h).
//
// Options add command-line arguments (for instance "--smtp-url", smtp.url()), and TLS:
// with a certificate and key the service serves HTTPS and baseUrl() is https://.

#include "support/TestPaths.h"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class HttpClient;

enum class StoreEngine { sqlite, postgresql };

class StoreServer {
public:
    static constexpr const char* applicationId = "zelvioTestApplicationIdentifier000000001";
    static constexpr const char* clientKey = "zelvioTestClientKey000000000000000000001";

    struct Options {
        std::vector<std::string> arguments;   // added after the fixture's own
        std::filesystem::path tlsCertificate;  // both set: HTTPS
        std::filesystem::path tlsKey;
        std::filesystem::path caFile;          // trusted by authorize(); default: the certificate
        std::string listen = "127.0.0.1:0";    // a fixed port keeps it across restarts
        std::optional<StoreEngine> engine = {}; // absent: ZELVIO_TEST_STORAGE decides
        std::filesystem::path data;            // the --data served; empty: dataFolder() / "data"
        std::filesystem::path binary{};        // another zelvio-store (a benchmark's baseline)
        std::chrono::seconds startLimit{20};   // how long start() waits for it to listen
    };

    StoreServer();
    explicit StoreServer(Options options);
    ~StoreServer();
    StoreServer(const StoreServer&) = delete;
    StoreServer& operator=(const StoreServer&) = delete;

    // Starts the service on the data folder (a no-op while it runs) and waits until its
    // /health answers. The port may change between starts.
    void start();
    // start() on `listen` from now on: the address another service answered at (a store
    // moved to another storage keeps its address for its users).
    void startOn(std::string listen);
    // SIGKILL and reap: the service gets no chance to flush or clean up.
    void kill();
    // SIGTERM, and SIGKILL when it has not ended after 10 s (a paused service is resumed
    // first, so that it can end as asked).
    void stop();
    // SIGSTOP: the service hangs, as a machine that stopped answering does (connections are
    // still taken by the kernel, and then hear nothing); resume() (SIGCONT) lets it answer.
    void pause();
    void resume();
    bool isRunning() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; } // -1 when it is not running
    // The --storage the service runs with: "" (SQLite in the data folder) or a URL.
    const std::string& storage() const { return m_storage; }

    unsigned short port() const { return m_port; }
    std::string baseUrl() const;  // "http://127.0.0.1:PORT" (or https), no trailing slash
    const std::filesystem::path& dataFolder() const { return m_folder.path(); }
    // Everything the service wrote to stdout and stderr so far.
    std::string output() const;
    // "127.0.0.1:PORT", where a service started with --metrics-listen 127.0.0.1:0 serves
    // GET /metrics (from the line it logs); throws when it serves none.
    std::string metricsTarget() const;

    // Sets the application id and client key headers on `client`, and for TLS the CA file.
    void authorize(HttpClient& client) const;

private:
    void readOutput(int descriptor);
    void waitForPort();
    void waitForHealth();
    void reap();

    Options m_options;
    TemporaryFolder m_folder;
    std::string m_storage;
    pid_t m_pid = -1;
    unsigned short m_port = 0;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_output;
    std::size_t m_outputStart = 0;
    bool m_outputClosed = false;
};

}
