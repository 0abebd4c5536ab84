/*
 * Holds the small conversions and lookups around a request and a response. Header names are found
 * without regard to case through CaseInsensitiveLess, while method and parameter names must match
 * exactly. The lookups answer a missing entry with an empty value, so a caller cannot tell it from
 * one sent empty.
 */
#include "store/server/HttpTypes.h"

#include <algorithm>
#include <cctype>

namespace store::server {

Method methodFromName(std::string_view name)
{
    if (name == "GET")
        return Method::Get;
    if (name == "POST")
        return Method::Post;
    if (name == "PUT")
        return Method::Put;
    if (name == "DELETE")
        return Method::Delete;
    return Method::Other;
}

const char* methodName(Method method)
{
    switch (method) {
    case Method::Get: return "GET";
    case Method::Post: return "POST";
    case Method::Put: return "PUT";
    case Method::Delete: return "DELETE";
    case Method::Other: break;
    }
    return "OTHER";
}

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast is needed because tolower() is undefined for negative values, which a plain
        // char above 0x7F can be.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// The view points into this request's headers, so it must not outlive them.
std::string_view Request::header(std::string_view name) const
{
    auto found = headers.find(name);
    return found == headers.end() ? std::string_view() : std::string_view(found->second);
}

const std::string& Request::parameter(const std::string& name) const
{
    // Static, so that the reference returned for a missing parameter stays valid after the call.
    static const std::string none;
    auto found = parameters.find(name);
    return found == parameters.end() ? none : found->second;
}

// Sets no content type, so the reply keeps the one a new Response starts with.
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
