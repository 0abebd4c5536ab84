/*
 * Maps between the text of an HTTP exchange and the service's own values: method names to and from
 * the enum, header and route parameter look-ups, and ready-made replies. Look-ups hand back empty
 * text instead of failing, so callers need no presence check.
 */
#include "store/server/http/HttpTypes.h"

#include <algorithm>

namespace store::server {

// The match is case-sensitive, as HTTP methods are: "GET" gives get, while "get" or "HEAD" gives
// other.
Method methodFromName(std::string_view name)
{
    if (name == "GET")
        return Method::get;
    if (name == "POST")
        return Method::post;
    if (name == "PUT")
        return Method::put;
    if (name == "DELETE")
        return Method::remove;
    return Method::other;
}

const char* methodName(Method method)
{
    switch (method) {
    case Method::get: return "GET";
    case Method::post: return "POST";
    case Method::put: return "PUT";
    case Method::remove: return "DELETE";
    case Method::other: break;
    }
    return "OTHER";
}

namespace {

// Header names are ASCII; the C locale's tolower would cost a call per character.
unsigned char asciiLower(char c)
{
    auto byte = static_cast<unsigned char>(c);
    // Only A to Z change, so 'K' (75) becomes 'k' (107); working unsigned keeps bytes above 127
    // ordered after ASCII.
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

}

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return asciiLower(x) < asciiLower(y); });
}

// The view points into `headers`, so it must not outlive the request or a change to that entry.
std::string_view Request::header(std::string_view name) const
{
    auto found = headers.find(name);
    return found == headers.end() ? std::string_view() : std::string_view(found->second);
}

const std::string& Request::parameter(const std::string& name) const
{
    // Static, because the function returns a reference that has to stay valid after the call.
    static const std::string none;
    auto found = parameters.find(name);
    return found == parameters.end() ? none : found->second;
}

Response Response::json(int status, const nlohmann::json& body)
{
    Response response;
    response.status = status;
    // Replacing invalid UTF-8 keeps a reply well-formed whatever reached it.
    response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return response;
}

Response Response::html(int status, std::string body)
{
    return bytes(status, "text/html; charset=utf-8", std::move(body));
}

Response Response::bytes(int status, std::string contentType, std::string body)
{
    Response response;
    response.status = status;
    response.contentType = std::move(contentType);
    response.body = std::move(body);
    return response;
}

}
