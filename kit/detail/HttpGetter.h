#pragma once

// HttpGetter: GET requests on a background thread of its own (libcurl, one kept
// connection), each answered once on the main run loop with the status and body, or an
// Error when the server cannot be reached. Requests run one after another, in order.
//
//   getter.get("http://127.0.0.1:2322/api?q=girona", [](base::Result<HttpAnswer> answer) { ... });
//
// Destroying the getter answers what is still queued with an Error and joins the thread.

#include "base/Result.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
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

    HttpGetter();
    ~HttpGetter();
    HttpGetter(const HttpGetter&) = delete;
    HttpGetter& operator=(const HttpGetter&) = delete;

    void get(std::string url, Completion completion);

    // `text` with every byte but unreserved ones percent-encoded, for a query value.
    static std::string percentEncoded(std::string_view text);

private:
    struct Request {
        std::string url;
        Completion completion;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

}
