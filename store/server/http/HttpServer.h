#pragma once

// HttpServer: accepts HTTP/1.1 connections (plain, or TLS when a certificate is given)
// on one address and hands every complete request to the RequestPipeline. Keep-alive,
// a read timeout against slow senders, "Expect: 100-continue", and bodies bounded by the
// route's limit before they are read (413 answered, then the connection closes).
//
//   HttpServer server(pipeline, {.address = "127.0.0.1", .port = 0, .threads = 4});
//   auto bound = server.start();           // Result<unsigned short>: the port bound
//   ...
//   server.stop();                          // or let the destructor do it
//
// Connections live on `threads` I/O threads, each with its own io_context; a connection
// stays on the thread it was given, so its reads and writes never change thread. The
// I/O threads never run a handler: each complete request goes to the worker pool of its
// route's lane (RouteTable.h). On a plain connection the worker writes the answer itself,
// as far as the socket takes it without waiting (all of it, but for large downloads), so
// the caller is answered without another thread having to wake; the rest and the next
// read are the connection's own thread's. A TLS connection's answer is handed back to its
// own thread to be written. A pool with every worker busy and its queue full answers
// 503 "busy" (Retry-After: 1) at once.

#include "store/server/http/RequestPipeline.h"
#include "store/server/metrics/Metrics.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"

namespace store::server {

struct TlsFiles {
    std::filesystem::path certificate; // PEM, the chain
    std::filesystem::path privateKey;  // PEM
};

struct HttpServerSettings {
    std::string address = "127.0.0.1";
    unsigned short port = 8631;
    int threads = 4;
    std::optional<TlsFiles> tls;
    // Lane::requests: reads, one worker per reading connection of the database.
    unsigned requestWorkers = 8;
    std::size_t requestQueue = 1024;
    // Lane::writes: its workers mostly wait for the group commit, and a group holds at
    // most one write per worker: while one group syncs, the next gathers, so the writes
    // a sync serves (and the writes a second) grow with the workers.
    unsigned writeWorkers = 64;
    std::size_t writeQueue = 1024;
    // Lane::passwordHashing: its workers mostly wait for the password hasher's own pool
    // (the service gives it twice the hasher's workers, so that a hash is ready whenever
    // one of them frees); a short queue, so that a log-in is refused at once rather than
    // left waiting for dozens of hashes.
    unsigned hashingWorkers = 4;
    std::size_t hashingQueue = 8;
    // Peers (a load balancer) whose X-Real-IP header names the client (ClientAddress.h).
    std::vector<std::string> trustedProxies;
};

class HttpServer {
public:
    HttpServer(const RequestPipeline& pipeline, HttpServerSettings settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds, listens and starts the workers; returns the port bound (useful with port 0).
    base::Result<unsigned short> start();
    // Blocks the calling thread until stop() is called from another thread or a signal.
    void wait();
    void stop();

    // The requests answered by route and status, their times, and the pools' queues and
    // refusals (RequestMetrics.h), as a scrape reads them.
    void collectMetrics(MetricFamilies& families) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}
