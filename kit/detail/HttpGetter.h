#pragma once

// HttpGetter: GET requests on a background thread of its own (libcurl, one kept
// connection), each answered once on the main run loop with the status and body, or an
// Error when the server cannot be reached. Requests run one after another, in order.
//
//   auto id = getter.get("http://127.0.0.1:2322/api?q=girona", [](base::Result<HttpAnswer> answer) { ... });
//   getter.cancel(id);   // still waiting: answered "cancelled", never sent
//
// Destroying the getter answers every request not yet answered, the one on the wire too,
// with the Error "cancelled", at once: it does not wait for a server that is slow or
// silent. Answers posted before then still run.

#include "base/Result.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

    // `text` with every byte but unreserved ones percent-encoded, for a query value.
    static std::string percentEncoded(std::string_view text);

private:
    struct Request {
        RequestId id = 0;
        std::string url;
        Completion completion;
    };
    struct MultiDeleter {
        void operator()(void* multi) const;   // libcurl's CURLM
    };

    void run();
    std::optional<Request> nextRequest();

    std::unique_ptr<void, MultiDeleter> m_multi;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    RequestId m_lastId = 0;
    // Read by the transfer between polls, without the lock.
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

}
