/*
 * Looks up the route for a request by comparing path segments. add() splits each pattern once and
 * stores the pieces at the same index as the route; match() splits the requested path the same
 * way, scores it against the stored patterns and keeps the best route of the right method.
 */
#include "store/server/http/RouteTable.h"

#include "store/server/http/PercentDecoding.h"

#include <optional>

namespace store::server {

namespace {

// Pieces are views into the caller's text, which must outlive them. "/users/me" gives "users" and
// "me", "/" gives one empty piece, and "/users/" ends in an empty piece, so it differs from
// "/users".
std::vector<std::string_view> splitPath(std::string_view path)
{
    std::vector<std::string_view> segments;
    if (path.empty() || path.front() != '/')
        return segments;
    path.remove_prefix(1);
    while (true) {
        auto slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

bool isParameter(std::string_view segment)
{
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

// Literal segments score higher than parameters, so the most specific route wins.
std::optional<int> matchPattern(const std::vector<std::string>& parts, const std::vector<std::string_view>& segments,
    std::map<std::string, std::string>& parameters)
{
    if (parts.size() != segments.size())
        return std::nullopt;
    // Literals first: most routes fail there, before any parameter is decoded.
    int score = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (isParameter(parts[i]))
            continue;
        if (parts[i] != segments[i])
            return std::nullopt;
        ++score;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!isParameter(parts[i]))
            continue;
        // Decoding comes after the split, so an encoded slash in a value cannot add a segment.
        auto value = percentDecode(segments[i], PlusSign::literal);
        if (!value || value->empty())
            return std::nullopt;
        parameters[parts[i].substr(1, parts[i].size() - 2)] = std::move(*value);
    }
    return score;
}

}

std::size_t bodyLimit(BodyKind kind)
{
    constexpr std::size_t mebibyte = 1024 * 1024;
    return kind == BodyKind::bytes ? 10 * mebibyte : mebibyte;
}

void RouteTable::add(Route route)
{
    std::vector<std::string> segments;
    for (auto segment : splitPath(route.pattern))
        segments.emplace_back(segment);
    m_segments.push_back(std::move(segments));
    m_routes.push_back(std::move(route));
}

RouteTable::Match RouteTable::match(Method method, std::string_view path) const
{
    auto segments = splitPath(path);
    Match best;
    int bestScore = -1;
    bool pathKnown = false;
    for (std::size_t i = 0; i < m_routes.size(); ++i) {
        const Route& route = m_routes[i];
        std::map<std::string, std::string> parameters;
        auto score = matchPattern(m_segments[i], segments, parameters);
        if (!score)
            continue;
        // Set before the method is compared, so that a known path with another method ends as
        // wrongMethod and not as noSuchPath.
        pathKnown = true;
        // For "/users/me" the literal pattern scores 2 and "/users/{objectId}" scores 1, whichever
        // was added first. On equal scores the earlier route stays.
        if (route.method != method || *score <= bestScore)
            continue;
        bestScore = *score;
        best.outcome = Match::Outcome::found;
        // Points into m_routes: a later add() may move the vector's elements, so add the routes
        // before matching.
        best.route = &route;
        best.parameters = std::move(parameters);
    }
    if (!best.route && pathKnown)
        best.outcome = Match::Outcome::wrongMethod;
    return best;
}

}
