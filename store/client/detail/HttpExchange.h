#pragma once

// One HTTP request as the transport sends it, and the answer it gets back.

#include "base/Result.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace store::detail {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;   // "Name: value"
    std::string body;
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

// Where TLS and timing come from, fixed for the life of one transport.
struct TransportSettings {
    std::string certificateAuthorityFile;   // empty: the system's trust store
    std::chrono::milliseconds timeout{30'000};
};

// Called exactly once, on the main thread.
using HttpCompletion = std::function<void(base::Result<HttpResponse>)>;

}
