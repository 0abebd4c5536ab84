#pragma once

// The service's routes as data, one line a route: method, path pattern, the worker pool
// it runs on, what the body must be, whether a session and the app keys are required,
// and the handler. The service's own table is ServiceRoutes.cpp.
//
//   routes.add({Method::get, "/classes/{className}/{objectId}", Lane::requests, BodyKind::none,
//               SessionRequirement::optional, KeyCheck::required, on(records, &RecordRoutes::read)});
//
// A pattern is a path of literal segments and "{name}" segments; a "{name}" matches one
// non-empty segment, percent-decoded, and is handed to the handler as
// request.parameter("name"). Literal segments win over parameters, so "/users/me" and
// "/users/{objectId}" may both exist.
//
// Handlers run only after the RequestPipeline has checked everything the route asks
// for: they never check keys or sessions themselves.

#include "store/server/http/HttpTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace store::server {

// What the body of a request to this route must be; also sets its size limit.
enum class BodyKind {
    none,  // no body expected (a body is ignored, at most the JSON limit)
    json,  // application/json, at most 1 MiB
    form,  // application/x-www-form-urlencoded, at most the JSON limit
    bytes, // any content type, at most 10 MiB (file uploads)
};

std::size_t bodyLimit(BodyKind kind);

enum class SessionRequirement {
    optional, // a session header is resolved when sent; a caller without one is anonymous
    required, // the caller must send a valid session (else 401)
};

// Whether the application id and client key headers are checked. Only the health check
// and the password-reset page (opened from a mail in a browser) go without them.
enum class KeyCheck { required, none };

// Which of the service's worker pools runs the handler: reads (one worker per reading
// database connection) on the request pool; record and file writes, which wait for the
// group commit's sync, on the write pool; routes that hash a password (and wait for the
// hashing pool) on a pool of their own. Waiting writes or a burst of log-ins thus never
// take the workers that reads need.
enum class Lane { requests, writes, passwordHashing };

using Handler = std::function<Response(const Request&)>;

// The handler that calls `member` of `part` (which must outlive the route).
template<typename Part>
Handler on(Part& part, Response (Part::*member)(const Request&))
{
    return [&part, member](const Request& request) { return (part.*member)(request); };
}

struct Route {
    Method method;
    std::string pattern;
    Lane lane;
    BodyKind body;
    SessionRequirement session;
    KeyCheck keys;
    Handler handler;
};

class RouteTable {
public:
    void add(Route route);

    struct Match {
        enum class Outcome { found, noSuchPath, wrongMethod } outcome = Outcome::noSuchPath;
        const Route* route = nullptr;
        std::map<std::string, std::string> parameters;
    };

    // The route for `method` and `path` (no query string), with its decoded parameters.
    // WrongMethod when some route has this path but another method.
    Match match(Method method, std::string_view path) const;

    const std::vector<Route>& routes() const { return m_routes; }

private:
    // Each route's pattern split into segments once, beside the route: matching runs on
    // every request.
    std::vector<Route> m_routes;
    std::vector<std::vector<std::string>> m_segments;
};

}
