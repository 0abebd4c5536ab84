#pragma once

// Transport: the store client's one background thread, the HTTP engine's (net/HttpEngine),
// and the client's own errors for what the network does.
//
// send() may be called from any thread; the request joins the transfers in flight at
// once (many at a time, connections kept and reused between requests). Each request's
// completion is posted to the kit's main run loop exactly once: with the answer (any
// HTTP status), or with an Error for a network failure ("store_unreachable"), a timeout
// ("store_timeout") or a shut-down transport ("store_shutdown").
//
// The destructor stops the thread and posts the shut-down error for every request that
// has not finished. Requests sent after that get the same error.

#include "store/client/detail/HttpExchange.h"

#include <memory>

namespace store::detail {

class Transport {
public:
    explicit Transport(TransportSettings settings);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    void send(HttpRequest request, HttpCompletion completion);
    // As send(), with the answer read on the transport's thread first (HttpArrival).
    void sendReading(HttpRequest request, HttpArrival arrival);

private:
    std::unique_ptr<net::HttpEngine> m_engine;
};

base::Error shutDownError();

// An arrival that only hands the exchange to `completion` on the main thread.
HttpArrival arrivalFor(HttpCompletion completion);

}
