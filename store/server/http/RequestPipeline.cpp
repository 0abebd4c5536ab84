/*
 * Takes a request from route match to reply. The match decides the body limit and the lane, and
 * can be passed on to handle() so that the routes are not searched twice. handle() then checks in
 * a fixed order: route, body size and type, client keys, session, and last the handler; the first
 * check that fails supplies the reply. A handler therefore runs only for a request that passed
 * what its route demands.
 */
#include "store/server/http/RequestPipeline.h"

#include "store/server/http/ErrorReply.h"

#include <exception>

#include <sodium.h>

namespace store::server {

namespace {

std::string_view pathOf(std::string_view target)
{
    // Without a "?" find gives npos, and substr then keeps the whole target.
    return target.substr(0, target.find('?'));
}

// Drops parameters and the spaces before them: "application/json ; charset=utf-8" gives
// "application/json".
std::string_view mediaType(std::string_view contentType)
{
    auto end = contentType.find(';');
    auto type = contentType.substr(0, end);
    while (!type.empty() && type.back() == ' ')
        type.remove_suffix(1);
    return type;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Two texts are equal when neither sorts before the other, which reuses the ordering of the
    // header map.
    return !CaseInsensitiveLess()(a, b) && !CaseInsensitiveLess()(b, a);
}

std::optional<Response> checkShape(const Route& route, const Request& request)
{
    if (request.body.size() > bodyLimit(route.body))
        return errorReply(ErrorCode::tooLarge, "body_too_large", "The request body is too large.");
    auto type = mediaType(request.header("Content-Type"));
    // An empty JSON body needs no content type, since it is read as an empty object; a form must
    // declare its type even when empty.
    if (route.body == BodyKind::json && !request.body.empty() && !equalsIgnoringCase(type, "application/json"))
        return errorReply(ErrorCode::unsupportedMediaType, "unsupported_media_type",
            "The request body must be sent as application/json.");
    if (route.body == BodyKind::form && !equalsIgnoringCase(type, "application/x-www-form-urlencoded"))
        return errorReply(ErrorCode::unsupportedMediaType, "unsupported_media_type",
            "The form must be sent as application/x-www-form-urlencoded.");
    return std::nullopt;
}

}

bool secretsEqual(std::string_view sent, std::string_view expected)
{
    // sodium_memcmp needs equal lengths; comparing against the expected secret itself when
    // the lengths differ keeps the time independent of where the texts differ.
    bool sameLength = sent.size() == expected.size();
    // Also keeps the comparison, which reads expected.size() bytes, from running past the end of a
    // shorter `sent`.
    const char* compared = sameLength ? sent.data() : expected.data();
    int difference = sodium_memcmp(compared, expected.data(), expected.size());
    // The length has to be tested again here: with unequal lengths the expected secret was
    // compared with itself, so `difference` is 0.
    return sameLength && difference == 0;
}

RequestPipeline::RequestPipeline(const RouteTable& routes, ClientKeys keys, SessionResolver& sessions)
    : m_routes(routes)
    , m_keys(std::move(keys))
    , m_sessions(sessions)
{
}

std::size_t RequestPipeline::bodyLimitFor(Method method, std::string_view path) const
{
    return bodyLimitOf(route(method, path));
}

Lane RequestPipeline::laneFor(Method method, std::string_view path) const
{
    return laneOf(route(method, path));
}

RouteTable::Match RequestPipeline::route(Method method, std::string_view target) const
{
    return m_routes.match(method, pathOf(target));
}

std::size_t RequestPipeline::bodyLimitOf(const RouteTable::Match& match)
{
    // An unmatched request still gets a limit and, in laneOf, a lane, so it can travel the usual
    // way to handle() and be answered there.
    return match.route ? bodyLimit(match.route->body) : bodyLimit(BodyKind::json);
}

Lane RequestPipeline::laneOf(const RouteTable::Match& match)
{
    return match.route ? match.route->lane : Lane::requests;
}

Response RequestPipeline::handle(Request request) const
{
    // The match has to be made before the next line moves the request away.
    auto match = route(request.method, request.path);
    return handle(std::move(request), std::move(match));
}

Response RequestPipeline::handle(Request request, RouteTable::Match match) const
{
    // The new string is built in full before the assignment, because pathOf returns a view into
    // the very path being replaced.
    request.path = std::string(pathOf(request.path));
    if (match.outcome == RouteTable::Match::Outcome::noSuchPath)
        return errorReply(ErrorCode::notFound, "not_found", "There is nothing at this address.");
    if (match.outcome == RouteTable::Match::Outcome::wrongMethod)
        return errorReply(ErrorCode::methodNotAllowed, "method_not_allowed",
            "This address does not accept that method.");
    // Follows the two outcome checks because an unmatched request may have no route to
    // dereference. From here on `route` is the table entry and hides the member function of that
    // name.
    const Route& route = *match.route;
    request.parameters = std::move(match.parameters);

    if (auto refusal = checkShape(route, request))
        return *refusal;

    if (route.keys == KeyCheck::required) {
        // Both secrets are compared before either result is used, and one reply covers both, so
        // the answer does not tell which was wrong.
        bool applicationOk = secretsEqual(request.header("X-Zelvio-Application-Id"), m_keys.applicationId);
        bool clientOk = secretsEqual(request.header("X-Zelvio-Client-Key"), m_keys.clientKey);
        if (!applicationOk || !clientOk)
            return errorReply(ErrorCode::unauthenticated, "invalid_client_key",
                "The application identifier or client key is not valid.");
    }

    auto token = request.header("X-Zelvio-Session");
    // A token that is sent must resolve even where the route does not require a session: a stale
    // one is refused, not treated as an anonymous call.
    if (!token.empty()) {
        auto userId = m_sessions.userIdForToken(token);
        // Two layers: a failed look-up is an internal error, while a look-up that worked but found
        // no user means the session is not valid.
        if (!userId)
            return internalErrorReply("session look-up", userId.error());
        if (!*userId)
            return errorReply(ErrorCode::unauthenticated, "invalid_session",
                "The session is not valid any more. Please log in again.");
        request.userId = std::move(**userId);
        request.sessionToken = std::string(token);
    }
    // Reached without a user only when no token was sent, as an unresolved one has already
    // returned above.
    if (route.session == SessionRequirement::required && !request.userId)
        return errorReply(ErrorCode::unauthenticated, "session_required", "Please log in first.");

    // Whatever a handler throws ends as an internal error reply for its route pattern and does not
    // reach the caller of handle().
    try {
        return route.handler(request);
    } catch (const std::exception& exception) {
        return internalErrorReply(route.pattern, exception.what());
    } catch (...) {
        return internalErrorReply(route.pattern, "unknown exception");
    }
}

}
