#pragma once

// HttpGetter: GET requests on the HTTP engine's background thread (net/HttpEngine), each
// answered once on the main run loop with the status and body, or an Error when the
// server cannot be reached. Requests run one after another, in order, on one kept
// connection.
//
//   auto id = getter.get("http://127.0.0.1:2322/api?q=girona", [](base::Result<HttpAnswer> answer) { ... });
//   getter.cancel(id);   // still waiting: answered "cancelled", never sent
//
// Destroying the getter answers every request not yet answered, the one on the wire too,
// with the Error "cancelled", at once: it does not wait for a server that is slow or
// silent. Answers posted before then still run.

#include "base/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace net {
class HttpEngine;
}

namespace kit::detail {

struct HttpAnswer {
    long status = 0;
    std::string body;
};

class HttpGetter {
public:
    using Completion = std::function<void(base::Result<HttpAnswer>)>;
    using RequestId = std::uint64_t;

    HttpGetter();
    ~HttpGetter();
    HttpGetter(const HttpGetter&) = delete;
    HttpGetter& operator=(const HttpGetter&) = delete;

    RequestId get(std::string url, Completion completion);

    // A request still waiting for its turn is taken out and answered "cancelled"; one on
    // the wire or answered already is left as it is. Returns whether it was taken out.
    bool cancel(RequestId id);

private:
    std::unique_ptr<net::HttpEngine> m_engine;
};

}
