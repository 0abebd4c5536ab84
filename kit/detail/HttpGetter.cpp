/*
 * Sends each GET through an HTTP engine of its own and posts the result to the main run loop as an
 * answer or an Error. A status such as 404 still counts as an answer; an Error means that no
 * usable response came back.
 */
#include "kit/detail/HttpGetter.h"

#include "kit/RunLoop.h"

#include "net/HttpEngine.h"

namespace kit::detail {

namespace {

base::Error cancelledError()
{
    return base::Error{base::ErrorCode::unavailable, "cancelled", "The geocoding request was cancelled"};
}

base::Error unreachableError(const std::string& cause)
{
    return base::Error{base::ErrorCode::unavailable, "unreachable", "The geocoding service cannot be reached: " + cause};
}

base::Result<HttpAnswer> answerOf(net::HttpOutcome outcome)
{
    if (auto* response = std::get_if<net::HttpResponse>(&outcome))
        return HttpAnswer{response->status, std::move(response->body)};
    const auto& failure = std::get<net::TransferFailure>(outcome);
    // Destroying the getter stops its engine, so "stopped" reads the same as "cancelled" to the
    // caller.
    if (failure.kind == net::FailureKind::cancelled || failure.kind == net::FailureKind::stopped)
        return cancelledError();
    if (failure.kind == net::FailureKind::notPrepared)
        return unreachableError("no HTTP client could be made");
    return unreachableError(failure.summary);
}

net::EngineSettings getterSettings()
{
    net::EngineSettings settings;
    settings.timeout = std::chrono::seconds(15);
    settings.connectTimeout = std::chrono::seconds(5);
    settings.userAgent = "Zelvio";
    // One at a time keeps the requests in order and leaves later ones in the engine's queue, where
    // cancel() can still reach them.
    settings.maximumInFlight = 1;
    return settings;
}

}

HttpGetter::HttpGetter() : m_engine(std::make_unique<net::HttpEngine>(getterSettings())) {}

HttpGetter::~HttpGetter() = default;

HttpGetter::RequestId HttpGetter::get(std::string url, Completion completion)
{
    net::HttpRequest request;
    request.url = std::move(url);
    return m_engine->start(std::move(request), [completion = std::move(completion)](net::HttpOutcome outcome) mutable {
        // The engine may report on its own thread or, for a cancelled request, on the caller's;
        // posting brings both to the main loop the same way.
        RunLoop::main().post([completion = std::move(completion), answer = answerOf(std::move(outcome))]() mutable {
            completion(std::move(answer));
        });
    });
}

bool HttpGetter::cancel(RequestId id)
{
    return m_engine->cancel(id);
}

}
