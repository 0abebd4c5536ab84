/*
 * Builds the store's requests from one configuration and hands them to the waiting layer over a
 * shared transport. Each public call goes through prepare(), which adds the common headers, then
 * sets its own body and content type, and ends in send(), which picks the wait and the number of
 * tries. A configuration that was refused is kept as the error in m_address; prepare() then gives
 * nothing and the call posts that error to the main thread. The calls differ in where the answer
 * is read: the JSON ones read it on the transport's thread, while upload and download read it on
 * the main thread.
 */
#include "store/client/detail/StoreConnection.h"

#include "store/client/detail/Answers.h"

#include <algorithm>

namespace store::detail {

bool isHeaderSafe(std::string_view value)
{
    // Taken as unsigned, bytes from 0x80 up pass; as a signed char they would be negative and
    // count as controls.
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

namespace {

TransportSettings transportSettings(const StoreConfiguration& configuration)
{
    return {configuration.certificateAuthorityFile, configuration.timeout};
}

// "ca, es;q=0.9, en;q=0.8": the languages in the person's order; a name that is not a
// plain language tag is left out rather than sent.
std::string acceptLanguage(const std::vector<std::string>& languages)
{
    std::string header;
    int weight = 10;
    for (const std::string& language : languages) {
        // Only lower-case letters and hyphens pass, at most 8 of them: "ca" and "pt-br" are sent,
        // "pt-BR" is left out.
        bool plain = !language.empty() && language.size() <= 8
            && std::all_of(language.begin(), language.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
        if (!plain || weight <= 1)
            continue;
        // The first language carries no weight and leaves the counter at 10; the second takes it
        // to 9 and gets q=0.9, the tenth gets q=0.1. At 1 the test above drops the rest, so q=0.0,
        // which would mean "not acceptable", is never written.
        header += header.empty() ? language : ", " + language + ";q=0." + std::to_string(--weight);
    }
    return header;
}

// The header values are checked along with the address, so that a bad one ends up in m_address too
// and stops every request in prepare(). A line break in either value would otherwise split the
// header it is put in.
base::Result<ServerAddress> checkedAddress(const StoreConfiguration& configuration)
{
    if (!isHeaderSafe(configuration.applicationIdentifier) || !isHeaderSafe(configuration.clientKey))
        return base::Error{base::ErrorCode::invalidArgument, "store_bad_configuration",
                          "The store's application identifier or client key holds characters that cannot be sent."};
    return ServerAddress::parse(configuration.serverUrl);
}

}

StoreConnection::StoreConnection(const StoreConfiguration& configuration)
    : m_configuration(configuration),
      m_address(checkedAddress(configuration)),
      m_transport(std::make_shared<Transport>(transportSettings(configuration))),
      m_acceptLanguage(acceptLanguage(configuration.languages))
{
}

void StoreConnection::send(HttpRequest request, WaitFor wait, Retry retry, HttpArrival arrival)
{
    WaitRules rules;
    rules.limit = wait == WaitFor::upload ? m_configuration.uploadWait : m_configuration.loadWait;
    rules.retry = retry;
    // A configured count of zero or less still means one try.
    rules.tries = std::max(1, m_configuration.busyTries);
    sendWaited(m_transport, std::move(request), rules, std::move(arrival));
}

// Gives nothing when the configuration was refused; the caller then delivers addressError()
// instead of sending.
std::optional<HttpRequest> StoreConnection::prepare(const std::string& method, const std::string& path,
                                                    const std::string& sessionToken)
{
    if (!m_address)
        return std::nullopt;
    HttpRequest request;
    request.method = method;
    request.url = m_address->resolve(path);
    request.headers = {"X-Zelvio-Application-Id: " + m_configuration.applicationIdentifier,
                       "X-Zelvio-Client-Key: " + m_configuration.clientKey};
    // A token holding control characters is left out, and the request goes without a session
    // header.
    if (!sessionToken.empty() && isHeaderSafe(sessionToken))
        request.headers.push_back("X-Zelvio-Session: " + sessionToken);
    if (!m_acceptLanguage.empty())
        request.headers.push_back("Accept-Language: " + m_acceptLanguage);
    return request;
}

void StoreConnection::sendJson(const std::string& method, const std::string& path, const nlohmann::json& body,
                               const std::string& sessionToken, JsonCompletion completion, Retry retry)
{
    sendJsonReading(method, path, body, sessionToken,
                    [completion = std::move(completion)](base::Result<nlohmann::json> answer) mutable {
                        // The closure has to be copyable to fit std::function, so the answer sits
                        // behind a shared pointer, and the main thread moves it out from there
                        // without copying the JSON tree.
                        auto read = std::make_shared<base::Result<nlohmann::json>>(std::move(answer));
                        return std::function<void()>(
                            [completion = std::move(completion), read] { completion(std::move(*read)); });
                    },
                    retry);
}

void StoreConnection::sendJsonReading(const std::string& method, const std::string& path, const nlohmann::json& body,
                                      const std::string& sessionToken, JsonArrival arrival, Retry retry)
{
    auto request = prepare(method, path, sessionToken);
    // The arrival runs here on the caller's thread, but what it returns is posted, so the
    // completion still comes after this call has returned.
    if (!request)
        return kit::RunLoop::main().post(arrival(addressError()));
    if (!body.is_null()) {
        request->headers.push_back("Content-Type: application/json");
        // Invalid UTF-8 in the body is replaced rather than thrown on.
        request->body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    send(std::move(*request), WaitFor::load, retry,
         [arrival = std::move(arrival)](base::Result<HttpResponse> exchange) mutable {
             auto onMainThread = arrival(readAnswer(std::move(exchange)));
             // Lets go of the arrival before its closure is handed on, so that nothing here still
             // shares the app's completions when the main thread runs them.
             arrival = nullptr;
             return onMainThread;
         });
}

// The body is sent exactly as given; unlike sendJsonReading(), an empty one still gets the content
// type.
void StoreConnection::sendEncodedReading(const std::string& method, const std::string& path, std::string body,
                                         const std::string& sessionToken, HttpArrival arrival, Retry retry)
{
    auto request = prepare(method, path, sessionToken);
    if (!request)
        return kit::RunLoop::main().post(arrival(addressError()));
    request->headers.push_back("Content-Type: application/json");
    request->body = std::move(body);
    send(std::move(*request), WaitFor::load, retry, std::move(arrival));
}

void StoreConnection::uploadBytes(const std::string& path, std::string bytes, const std::string& sessionToken,
                                  JsonCompletion completion)
{
    auto request = prepare("POST", path, sessionToken);
    if (!request)
        return postError(std::move(completion), addressError());
    request->headers.push_back("Content-Type: application/octet-stream");
    request->body = std::move(bytes);
    // An upload is never repeated: a busy answer goes straight to the completion as the outcome.
    send(std::move(*request), WaitFor::upload, Retry::never, arrivalFor([completion = std::move(completion)](
                                                                  base::Result<HttpResponse> exchange) {
        completion(readAnswer(std::move(exchange)));
    }));
}

void StoreConnection::downloadBytes(const std::string& path, const std::string& sessionToken,
                                    BytesCompletion completion, Retry retry)
{
    auto request = prepare("GET", path, sessionToken);
    if (!request)
        return postError(std::move(completion), addressError());
    send(std::move(*request), WaitFor::load, retry, arrivalFor([completion = std::move(completion)](
                                                          base::Result<HttpResponse> exchange) {
        if (!exchange)
            return completion(exchange.error());
        // Outside 200 to 299 the body is the service's refusal and not the file, so it is read as
        // an answer for its error.
        if (exchange->status < 200 || exchange->status > 299)
            return completion(readAnswer(std::move(exchange)).error());
        completion(std::move(exchange->body));
    }));
}

}
