/*
 * Connects the HTTP engine to the store client: it starts requests, turns each engine outcome into
 * an answer or an error, and gets the result onto the main run loop. Both send calls end in
 * sendReading(), whose callback passes the outcome through resultOf() and then deliver().
 * deliver() runs the arrival where the engine calls back and posts only the closure it returns. An
 * HTTP status of any kind is an answer here; only a failed transfer becomes an error.
 */
#include "store/client/detail/Transport.h"

#include "base/Log.h"
#include "kit/RunLoop.h"
#include "kit/Localization.h"

namespace store::detail {

namespace {

// Files are at most 10 MiB and answers at most 1,000 records; anything far larger is not
// an answer of the store's, and is not held in memory.
constexpr std::size_t maximumAnswerSize = 64 * 1024 * 1024;

net::EngineSettings engineSettings(TransportSettings settings)
{
    net::EngineSettings engine;
    engine.certificateAuthorityFile = std::move(settings.certificateAuthorityFile);
    engine.timeout = settings.timeout;
    // The limit is 64 MiB; an answer beyond it comes back as the answerTooLarge failure and is
    // reported as a malformed answer.
    engine.maximumAnswerSize = maximumAnswerSize;
    return engine;
}

void deliver(HttpArrival arrival, base::Result<HttpResponse> result)
{
    auto onMainThread = arrival(std::move(result));
    // The arrival is cleared before the post. Were it kept until this function returned, the main
    // thread could finish first, and whatever the two still shared would be destroyed on this
    // thread.
    arrival = nullptr;
    kit::RunLoop::main().post(std::move(onMainThread));
}

base::Error unreachableError()
{
    return {base::ErrorCode::unavailable, "store_unreachable", kit::localized("store", "Zelvio could not reach the store. Check your connection and try again.")};
}

// A sentence for the person; libcurl's own words go to the diagnostic log.
base::Error transferError(const net::TransferFailure& failure)
{
    switch (failure.kind) {
    case net::FailureKind::stopped:
    case net::FailureKind::cancelled:
        // A request ended from this side is no network trouble, so it gets the shut-down error and
        // no log line.
        return shutDownError();
    case net::FailureKind::answerTooLarge:
        return {base::ErrorCode::internal, "store_malformed_answer", kit::localized("store", "The store's answer was too large.")};
    case net::FailureKind::notPrepared:
        base::log("store client: " + failure.exchange + " could not be prepared");
        return unreachableError();
    default:
        break;
    }
    // Reached by the kinds not settled in the switch. Those without a sentence of their own below
    // end as plain unreachable, and the log line is then the only place that tells them apart.
    base::log("store client: " + failure.exchange + " failed: " + failure.detail + " (libcurl " +
              std::to_string(failure.curlCode) + ")");
    if (failure.kind == net::FailureKind::timedOut)
        return {base::ErrorCode::timedOut, "store_timeout", kit::localized("store", "The store took too long to answer. Try again in a moment.")};
    if (failure.kind == net::FailureKind::certificateRejected)
        return {base::ErrorCode::unavailable, "store_unreachable",
                kit::localized("store", "Zelvio did not connect: the store's certificate could not be verified, so it may not be the store it claims to be.")};
    if (failure.kind == net::FailureKind::droppedConnection)
        return {base::ErrorCode::unavailable, "store_unreachable",
                kit::localized("store", "The connection to the store broke off before it answered. Try again.")};
    return unreachableError();
}

base::Result<HttpResponse> resultOf(net::HttpOutcome outcome)
{
    // The outcome holds either a response or a failure, so once this test fails the std::get below
    // finds the failure.
    if (auto* response = std::get_if<HttpResponse>(&outcome))
        return std::move(*response);
    return transferError(std::get<net::TransferFailure>(outcome));
}

}

HttpArrival arrivalFor(HttpCompletion completion)
{
    // Both closures are mutable because they move what they captured: each can be run once, and a
    // second run would find the completion or the result emptied.
    return [completion = std::move(completion)](base::Result<HttpResponse> result) mutable {
        return std::function<void()>([completion = std::move(completion), result = std::move(result)]() mutable {
            completion(std::move(result));
        });
    };
}

base::Error shutDownError()
{
    return {base::ErrorCode::unavailable, "store_shutdown", "The store client was shut down."};
}

Transport::Transport(TransportSettings settings)
    : m_engine(std::make_unique<net::HttpEngine>(engineSettings(std::move(settings))))
{
}

Transport::~Transport() = default;

void Transport::send(HttpRequest request, HttpCompletion completion)
{
    sendReading(std::move(request), arrivalFor(std::move(completion)));
}

void Transport::sendReading(HttpRequest request, HttpArrival arrival)
{
    // The callback gives its arrival away, so it too is good for one outcome only.
    m_engine->start(std::move(request), [arrival = std::move(arrival)](net::HttpOutcome outcome) mutable {
        deliver(std::move(arrival), resultOf(std::move(outcome)));
    });
}

}
