#pragma once

// StoreConnection: one configured way to the store: its checked address, the headers
// every request carries, and the transport thread.
//
// Every completion is called exactly once on the main thread: with the answer's JSON (or
// bytes), the service's refusal, or the client's own error. A refused address (plain
// http to another machine) is delivered as an error without anything being sent.
//
// Each request is waited for as WaitedRequest says, within the configuration's upload
// wait for a file's upload and its load wait for everything else; a request sent with
// Retry::whenBusy is tried again on a busy answer, at most busyTries times in all.

#include "store/client/StoreConfiguration.h"
#include "store/client/detail/ServerAddress.h"
#include "store/client/detail/Transport.h"
#include "store/client/detail/WaitedRequest.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace store::detail {

using JsonCompletion = std::function<void(base::Result<nlohmann::json>)>;
using BytesCompletion = std::function<void(base::Result<std::string>)>;
// Given the answer's JSON (or the error) on the transport's thread; returns what the main
// thread then runs. The rules of HttpArrival hold.
using JsonArrival = std::function<std::function<void()>(base::Result<nlohmann::json>)>;

class StoreConnection {
public:
    explicit StoreConnection(const StoreConfiguration& configuration);

    const StoreConfiguration& configuration() const { return m_configuration; }

    // `path` is relative to the store address, already escaped. A null `body` sends none.
    // The answer is parsed on the transport's thread.
    void sendJson(const std::string& method, const std::string& path, const nlohmann::json& body,
                  const std::string& sessionToken, JsonCompletion completion, Retry retry = Retry::never);
    // As sendJson, with `arrival` reading the parsed answer on the transport's thread too.
    void sendJsonReading(const std::string& method, const std::string& path, const nlohmann::json& body,
                         const std::string& sessionToken, JsonArrival arrival, Retry retry = Retry::never);
    // As sendJsonReading, with the body already encoded as JSON and `arrival` reading the
    // HTTP exchange itself (HttpArrival), for answers read without a JSON tree.
    void sendEncodedReading(const std::string& method, const std::string& path, std::string body,
                            const std::string& sessionToken, HttpArrival arrival, Retry retry = Retry::never);
    void uploadBytes(const std::string& path, std::string bytes, const std::string& sessionToken,
                     JsonCompletion completion);
    void downloadBytes(const std::string& path, const std::string& sessionToken, BytesCompletion completion,
                       Retry retry = Retry::never);

private:
    enum class WaitFor { load, upload };

    std::optional<HttpRequest> prepare(const std::string& method, const std::string& path,
                                       const std::string& sessionToken);
    void send(HttpRequest request, WaitFor wait, Retry retry, HttpArrival arrival);
    base::Error addressError() const { return m_address.error(); }

    StoreConfiguration m_configuration;
    base::Result<ServerAddress> m_address;
    // Shared with the requests waiting to be tried again, which hold it weakly.
    std::shared_ptr<Transport> m_transport;
    // Sent with every request, when the configuration names languages.
    std::string m_acceptLanguage;
};

// Whether `value` can travel in a header as it is (no line breaks or other controls).
bool isHeaderSafe(std::string_view value);

// Posts `error` to `completion` on the main thread (never calls it at once, so that every
// completion runs after the call that started the operation has returned).
template<typename Completion>
void postError(Completion completion, base::Error error);

}

#include "kit/RunLoop.h"

template<typename Completion>
void store::detail::postError(Completion completion, base::Error error)
{
    kit::RunLoop::main().post([completion = std::move(completion), error = std::move(error)] { completion(error); });
}
