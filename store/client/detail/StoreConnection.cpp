#include "store/client/detail/StoreConnection.h"

#include "store/client/detail/Answers.h"

namespace store::detail {

namespace {

TransportSettings transportSettings(const StoreConfiguration& configuration)
{
    return {configuration.certificateAuthorityFile, configuration.timeout};
}

}

StoreConnection::StoreConnection(const StoreConfiguration& configuration)
    : m_configuration(configuration),
      m_address(ServerAddress::parse(configuration.serverUrl)),
      m_transport(transportSettings(configuration))
{
}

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
    if (!sessionToken.empty())
        request.headers.push_back("X-Zelvio-Session: " + sessionToken);
    return request;
}

void StoreConnection::sendJson(const std::string& method, const std::string& path, const nlohmann::json& body,
                               const std::string& sessionToken, JsonCompletion completion)
{
    auto request = prepare(method, path, sessionToken);
    if (!request)
        return postError(std::move(completion), addressError());
    if (!body.is_null()) {
        request->headers.push_back("Content-Type: application/json");
        request->body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    m_transport.send(std::move(*request), [completion = std::move(completion)](kit::Result<HttpResponse> exchange) {
        completion(readAnswer(std::move(exchange)));
    });
}

void StoreConnection::uploadBytes(const std::string& path, std::string bytes, const std::string& sessionToken,
                                  JsonCompletion completion)
{
    auto request = prepare("POST", path, sessionToken);
    if (!request)
        return postError(std::move(completion), addressError());
    request->headers.push_back("Content-Type: application/octet-stream");
    request->body = std::move(bytes);
    m_transport.send(std::move(*request), [completion = std::move(completion)](kit::Result<HttpResponse> exchange) {
        completion(readAnswer(std::move(exchange)));
    });
}

void StoreConnection::downloadBytes(const std::string& path, const std::string& sessionToken,
                                    BytesCompletion completion)
{
    auto request = prepare("GET", path, sessionToken);
    if (!request)
        return postError(std::move(completion), addressError());
    m_transport.send(std::move(*request), [completion = std::move(completion)](kit::Result<HttpResponse> exchange) {
        if (!exchange)
            return completion(exchange.error());
        if (exchange->status < 200 || exchange->status > 299)
            return completion(readAnswer(std::move(exchange)).error());
        completion(std::move(exchange->body));
    });
}

}
