#pragma once

// HttpEngine: HTTP transfers on one background thread of its own, over libcurl's multi
// interface; the one engine under the kit's HTTP getter and the store client's transport.
//
//   net::HttpEngine engine({.timeout = std::chrono::seconds(30)});
//   engine.start({.method = "GET", .url = "https://store.example/health"}, [](net::HttpOutcome outcome) {
//       // on the engine's thread: hand the outcome to the main thread from here
//   });
//
// start() may be called from any thread; the transfer joins those in flight at once (many
// at a time, or at most `maximumInFlight`, the rest waiting their turn in order), and
// connections are kept and reused between transfers. TLS certificates are always
// verified (against `certificateAuthorityFile` when one is named), redirects are not
// followed, and only http and https are spoken.
//
// Each transfer's `done` is called exactly once, on the engine's thread, with the answer
// (any HTTP status) or a TransferFailure; it must hand on whatever must reach another
// thread and return quickly. A transfer cancelled while it waits, or started once the
// engine is stopping, is told so on the caller's thread instead. The destructor stops the
// thread at once, without waiting for a slow or silent server, and tells every transfer
// not yet done that the engine stopped: first those in flight, then those waiting.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace net {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;   // "Name: value"
    std::string body;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    // The answer's Retry-After header as sent; empty when it has none.
    std::string retryAfter = {};
};

// Why a transfer brought no answer.
enum class FailureKind {
    unreachable,          // no connection could be made, or libcurl gave up otherwise
    timedOut,             // no whole answer within the time limit
    certificateRejected,  // the server's certificate could not be verified
    droppedConnection,    // the connection ended before a whole answer came back
    answerTooLarge,       // the answer passed `maximumAnswerSize`
    notPrepared,          // libcurl could not take the request (out of memory, a bad address)
    cancelled,            // taken back by cancel() while it waited
    stopped,              // the engine stopped first
};

struct TransferFailure {
    FailureKind kind = FailureKind::unreachable;
    std::string summary;    // libcurl's words for its code ("Couldn't connect to server"), for people
    std::string detail;     // libcurl's own account of this transfer, for the diagnostic log
    int curlCode = 0;       // libcurl's code, 0 where libcurl had no say
    std::string exchange;   // the request's method and address ("GET https://..."), for the log
};

using HttpOutcome = std::variant<HttpResponse, TransferFailure>;
using TransferDone = std::function<void(HttpOutcome)>;

struct EngineSettings {
    std::string certificateAuthorityFile;           // empty: the system's trust store
    std::chrono::milliseconds timeout{30'000};      // a whole transfer, connecting included
    std::chrono::milliseconds connectTimeout{0};    // zero: libcurl's own
    std::string userAgent;                          // empty: none sent
    std::size_t maximumInFlight = 0;                // zero: no limit
    // Anything far larger than what a client expects is not held in memory.
    std::size_t maximumAnswerSize = 64 * 1024 * 1024;
};

class HttpEngine {
public:
    using TransferId = std::uint64_t;

    explicit HttpEngine(EngineSettings settings);
    ~HttpEngine();
    HttpEngine(const HttpEngine&) = delete;
    HttpEngine& operator=(const HttpEngine&) = delete;

    TransferId start(HttpRequest request, TransferDone done);

    // A transfer still waiting for its turn is taken out and told it was cancelled; one in
    // flight or done already is left as it is. Returns whether it was taken out.
    bool cancel(TransferId id);

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

}
