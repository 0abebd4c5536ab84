/*
 * Sends one request under a total time limit and tries it again while the service answers that it
 * is busy. A Waited object holds the request from start() until someone claims its arrival, and
 * the claim decides which outcome counts: an answer, the time limit or a shut-down transport.
 * Answers arrive on the transport's thread, while the timer, the count of tries and the retries
 * belong to the main thread, so sendWaited() has to be called there. Only the arrival is shared
 * between the two threads, under the mutex.
 */
#include "store/client/detail/WaitedRequest.h"

#include "store/client/detail/Transport.h"

#include "base/Log.h"
#include "kit/RunLoop.h"
#include "kit/Localization.h"

#include <charconv>
#include <mutex>

namespace store::detail {

namespace {

using Clock = std::chrono::steady_clock;

// A Retry-After longer than this is no "busy for a moment" but a service going down.
constexpr std::chrono::seconds longestBusyDelay{60};

// Owned by the closures that refer to it, in the timer, the transport and the run loop, and gone
// when the last of them is. It must be created by make_shared, or shared_from_this() throws.
class Waited : public std::enable_shared_from_this<Waited> {
public:
    Waited(std::weak_ptr<Transport> transport, HttpRequest request, WaitRules rules, HttpArrival arrival)
        : m_transport(std::move(transport))
        , m_request(std::move(request))
        , m_rules(rules)
        , m_arrival(std::move(arrival))
    {
    }

    void start()
    {
        // Set once for the whole request: tries and the pauses between them all draw on the same
        // limit.
        m_deadline = Clock::now() + m_rules.limit;
        m_timer = kit::RunLoop::main().schedule(m_rules.limit, [self = shared_from_this()] { self->timeUp(); });
        attempt();
    }

private:
    // Main thread.
    void attempt()
    {
        // The transport may have gone during a pause between tries. Locking it keeps it alive for
        // the length of this call.
        auto transport = m_transport.lock();
        if (!transport)
            return endOnMainThread(shutDownError());
        ++m_tries;
        // The request is passed as a copy, since another try may need it again.
        transport->sendReading(m_request, [self = shared_from_this()](base::Result<HttpResponse> exchange) {
            return self->arrived(std::move(exchange));
        });
    }

    // The transport's thread. The closures it returns hold this object, so that the app's
    // completions in it go on the main thread.
    std::function<void()> arrived(base::Result<HttpResponse> exchange)
    {
        std::optional<std::chrono::seconds> delay;
        if (exchange && m_rules.retry == Retry::whenBusy)
            delay = busyDelay(*exchange);
        // A busy answer is not claimed yet: whether to try again depends on the deadline and the
        // count, which only the main thread may read.
        if (delay) {
            auto busy = std::make_shared<base::Result<HttpResponse>>(std::move(exchange));
            return [self = shared_from_this(), delay = *delay, busy] { self->wasBusy(delay, std::move(*busy)); };
        }
        HttpArrival arrival = claim();
        // The time limit came first and the late answer is dropped. The empty closure still
        // carries this object, so that this reference to it is let go on the main thread.
        if (!arrival)
            return [self = shared_from_this()] {};
        // Called after claim() has released the mutex, so a slow read does not block the main
        // thread in isClaimed().
        auto onMainThread = arrival(std::move(exchange));
        return [self = shared_from_this(), onMainThread = std::move(onMainThread)] {
            self->stopTimer();
            onMainThread();
        };
    }

    // Main thread: tries again after `delay` when it still fits, or ends with the busy answer.
    void wasBusy(std::chrono::seconds delay, base::Result<HttpResponse> busy)
    {
        // The time may have run out while this closure waited in the run loop.
        if (isClaimed())
            return;
        // The next try must start before the deadline: with 8 s left, a delay of 5 s is waited
        // out, while one of 10 s ends the request at once with the busy answer.
        if (m_tries < m_rules.tries && Clock::now() + delay < m_deadline) {
            base::log("store client: " + m_request.method + " " + m_request.url + " answered busy; trying again in " +
                      std::to_string(delay.count()) + " s");
            kit::RunLoop::main().schedule(delay, [self = shared_from_this()] {
                // Asked again after the pause, because the time limit can end the request in the
                // meantime.
                if (!self->isClaimed())
                    self->attempt();
            });
            return;
        }
        endOnMainThread(std::move(busy));
    }

    void timeUp()
    {
        // The timer has fired, so its id is dropped and stopTimer() will not cancel it.
        m_timer.reset();
        base::log("store client: " + m_request.method + " " + m_request.url + " had no answer within the wait of " +
                  std::to_string(m_rules.limit.count()) + " ms");
        endOnMainThread(waitedTooLong());
    }

    void endOnMainThread(base::Result<HttpResponse> outcome)
    {
        HttpArrival arrival = claim();
        if (!arrival)
            return;
        stopTimer();
        // Already on the main thread, so the closure the arrival returns is run at once instead of
        // being posted.
        arrival(std::move(outcome))();
    }

    void stopTimer()
    {
        if (m_timer)
            kit::RunLoop::main().cancel(*m_timer);
        m_timer.reset();
    }

    // The arrival, to the first who ends the request; null for everyone after.
    HttpArrival claim()
    {
        std::lock_guard lock(m_mutex);
        // Taking the arrival and leaving null is one step under the lock, so an answer and the
        // time limit meeting at the same moment cannot both deliver.
        return std::exchange(m_arrival, nullptr);
    }

    bool isClaimed()
    {
        std::lock_guard lock(m_mutex);
        return !m_arrival;
    }

    // Weak, so that a request waiting for its next try does not keep the transport alive.
    std::weak_ptr<Transport> m_transport;
    HttpRequest m_request;
    WaitRules m_rules;
    // Main thread only.
    Clock::time_point m_deadline;
    std::optional<kit::RunLoop::TimerId> m_timer;
    int m_tries = 0;
    std::mutex m_mutex;
    // Guarded by m_mutex; null means that the request has ended.
    HttpArrival m_arrival;
};

}

base::Error waitedTooLong()
{
    return {base::ErrorCode::timedOut, "store_timeout", kit::localized("store", "The store took too long to answer. Try again in a moment.")};
}

std::optional<std::chrono::seconds> busyDelay(const HttpResponse& response)
{
    if (response.status != 503 || response.retryAfter.empty())
        return std::nullopt;
    const std::string& text = response.retryAfter;
    long long seconds = -1;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number from 0 to 60: "5" gives 5 s, while "61", "-1", "5s" and an
    // HTTP date give none, and the 503 is then delivered like any other answer.
    if (problem != std::errc() || end != text.data() + text.size() || seconds < 0 ||
        std::chrono::seconds(seconds) > longestBusyDelay)
        return std::nullopt;
    return std::chrono::seconds(seconds);
}

void sendWaited(const std::weak_ptr<Transport>& transport, HttpRequest request, WaitRules rules, HttpArrival arrival)
{
    // The pointer made here goes at the end of the line; the closures that start() hands out keep
    // the object alive.
    std::make_shared<Waited>(transport, std::move(request), rules, std::move(arrival))->start();
}

}
