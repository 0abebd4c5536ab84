#pragma once

// One HTTP request as the transport sends it, and the answer it gets back.

#include "base/Result.h"
#include "net/HttpEngine.h"

#include <chrono>
#include <functional>
#include <string>

namespace store::detail {

using HttpRequest = net::HttpRequest;
using HttpResponse = net::HttpResponse;

// Where TLS and timing come from, fixed for the life of one transport.
struct TransportSettings {
    std::string certificateAuthorityFile;   // empty: the system's trust store
    std::chrono::milliseconds timeout{30'000};
};

// Called exactly once, on the main thread.
using HttpCompletion = std::function<void(base::Result<HttpResponse>)>;

// Called exactly once with the exchange's outcome, on the transport's thread (on the
// caller's when the transport has stopped), before anything reaches the main thread: it
// reads the answer (parses, decodes) there, and returns what the main thread then runs.
// It must touch nothing the main thread uses, and hand everything the app gave it (its
// completions) on to the closure it returns, so that none of it is destroyed off the main
// thread.
using HttpArrival = std::function<std::function<void()>(base::Result<HttpResponse>)>;

}
