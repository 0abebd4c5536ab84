#pragma once

// RequestPipeline: the one place that decides whether a request reaches a handler.
// In order:
//   1. route: the path and method must name a route (404, 405);
//   2. shape: the body's content type and size fit the route (415, 413);
//   3. keys: X-Zelvio-Application-Id and X-Zelvio-Client-Key equal the configured ones,
//      compared in constant time (401), unless the route is KeyCheck::none;
//   4. session: X-Zelvio-Session, when sent, must resolve through the SessionResolver
//      (401 for an unknown token); a SessionRequirement::required route needs one (401);
//   5. the handler, whose record-level access rules live in AccessRules.
// An exception that escapes a handler becomes a logged 500.
//
// The HTTP layer calls route() once the header has arrived (its body limit refuses a
// too-large body before it is read, its lane picks the worker pool) and handle() with the
// whole request and that match, so that a request's route is looked up once.

#include "store/server/http/HttpTypes.h"
#include "store/server/http/RouteTable.h"
#include "store/server/http/SessionResolver.h"

#include <cstddef>
#include <string>

namespace store::server {

struct ClientKeys {
    std::string applicationId;
    std::string clientKey;
};

class RequestPipeline {
public:
    RequestPipeline(const RouteTable& routes, ClientKeys keys, SessionResolver& sessions);

    // The largest body the route for this method and path accepts (the JSON limit when
    // there is no such route, so that the refusal can still be read and answered).
    std::size_t bodyLimitFor(Method method, std::string_view path) const;

    // The pool the route for this method and path runs on (Lane::requests when none).
    Lane laneFor(Method method, std::string_view path) const;

    // The route for this method and target (the query string is ignored).
    RouteTable::Match route(Method method, std::string_view target) const;
    // The body limit and lane of a match, as bodyLimitFor() and laneFor() give them.
    static std::size_t bodyLimitOf(const RouteTable::Match& match);
    static Lane laneOf(const RouteTable::Match& match);

    Response handle(Request request) const;
    // As handle(request), with the match route() gave for the request's method and path.
    Response handle(Request request, RouteTable::Match match) const;

private:
    const RouteTable& m_routes;
    ClientKeys m_keys;
    SessionResolver& m_sessions;
};

// Constant-time comparison of a sent secret with the expected one.
bool secretsEqual(std::string_view sent, std::string_view expected);

}
