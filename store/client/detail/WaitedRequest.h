#pragma once

// sendWaited: one request of an operation as a person waits for it, above the transport.
//
// The wait has a limit: when it passes before the answer, the request ends with the
// timeout error ("store_timeout", "The store took too long to answer. Try again in a
// moment.") and an answer that comes later is dropped. A request that may be tried again
// (Retry::whenBusy: log-ins, sign-ups, reads) is sent again when the store answers 503
// with a Retry-After (busy for now, nothing done), after the delay it asks for, while
// that delay still ends within the wait and tries are left; otherwise the busy answer is
// the request's answer. A Retry-After in another form than whole seconds counts as none.
//
// Either way `arrival` is called exactly once, on the transport's thread for an answer
// and on the main thread for a timeout or a try the transport is gone for, and what it
// returns runs on the main thread (HttpArrival's rules).
//
//   sendWaited(transport, std::move(request), {limit, Retry::whenBusy, 4}, std::move(arrival));
//
// Call it on the main thread.

#include "store/client/detail/HttpExchange.h"

#include <chrono>
#include <memory>
#include <optional>

namespace store::detail {

class Transport;

enum class Retry { never, whenBusy };

struct WaitRules {
    std::chrono::milliseconds limit{30'000};
    Retry retry = Retry::never;
    int tries = 1;   // at most, the first included
};

void sendWaited(const std::weak_ptr<Transport>& transport, HttpRequest request, WaitRules rules, HttpArrival arrival);

// The delay a busy answer asks for: a 503 with a Retry-After of whole seconds; none for
// any other answer.
std::optional<std::chrono::seconds> busyDelay(const HttpResponse& response);

base::Error waitedTooLong();

}
