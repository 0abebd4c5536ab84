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
// Requests run on `threads` worker threads, each with its own io_context; a connection
// stays on the thread it was given, so its reads, handler and writes never change thread.

#include "store/server/RequestPipeline.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}
