#pragma once

// The service's own view of one HTTP exchange, independent of the HTTP library:
// a parsed Request as the pipeline hands it to a handler, and the Response it returns.
//
//   Response answer(const Request& request)
//   {
//       auto id = request.parameter("objectId");
//       return Response::json(200, {{"objectId", id}});
//   }
//
// Header names are compared without regard to letter case, as HTTP demands.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace store::server {

enum class Method { get, post, put, remove, other };

Method methodFromName(std::string_view name);
const char* methodName(Method method);

struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

struct Request {
    Method method = Method::get;
    std::string path;                           // without the query string, not decoded
    HeaderMap headers;
    std::string body;
    std::string remoteAddress;                  // the peer's IP address, for rate limits
    std::map<std::string, std::string> parameters; // from the route pattern, decoded
    std::optional<std::string> userId;          // the caller, when the session resolved
    std::optional<std::string> sessionToken;    // as sent, when a session resolved

    // The header's value, or "" when absent.
    std::string_view header(std::string_view name) const;
    // A route parameter ("{objectId}"); "" when the route has none of that name.
    const std::string& parameter(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    HeaderMap headers;  // extra headers beyond Content-Type and Content-Length

    static Response json(int status, const nlohmann::json& body);
    static Response html(int status, std::string body);
    static Response bytes(int status, std::string contentType, std::string body);
};

}
