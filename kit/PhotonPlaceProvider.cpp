/*
 * Looks places up at a geocoding service over HTTP and turns its GeoJSON answers into placemarks.
 * Suggesting, resolving and geocoding all go through search(), which builds the address, checks
 * the status and parses the body, so each adds only its own handling of the resulting list. A
 * suggestion carries its placemark as its reference, and resolve() needs that reference to find
 * the place again. The id of the latest suggestion request is kept so that the next one can cancel
 * it.
 */
#include "kit/PhotonPlaceProvider.h"

#include "kit/RunLoop.h"

#include "net/WebAddress.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// A missing key and a value that is not a string both read as empty, so optional properties never
// make a feature fail.
std::string text(const nlohmann::json& properties, const char* key)
{
    auto found = properties.find(key);
    return found != properties.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string firstOf(const nlohmann::json& properties, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (auto value = text(properties, key); !value.empty())
            return value;
    }
    return {};
}

// Joins the parts with commas, leaving out empty ones and exact repeats while keeping the order:
// "Main Street 5", "Main Street 5", "Vic" becomes "Main Street 5, Vic".
std::string joinedOnce(std::initializer_list<std::string> parts)
{
    std::vector<std::string> kept;
    for (const std::string& part : parts) {
        if (!part.empty() && std::find(kept.begin(), kept.end(), part) == kept.end())
            kept.push_back(part);
    }
    std::string joined;
    for (const std::string& part : kept)
        joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// Throws a json exception when the geometry, the properties or a numeric coordinate is missing;
// placemarksFromGeoJson() catches it.
PlacemarkPtr placemarkFromFeature(const nlohmann::json& feature)
{
    const auto& coordinates = feature.at("geometry").at("coordinates");
    const auto& properties = feature.at("properties");
    std::string street = text(properties, "street");
    // A house number without a street is dropped, as it would mean nothing alone.
    if (auto number = text(properties, "housenumber"); !street.empty() && !number.empty())
        street += " " + number;
    Placemark place;
    place.name = firstOf(properties, {"name"});
    // A plain address has no name of its own and takes the street and number instead; joinedOnce()
    // then keeps them from showing twice in the title.
    if (place.name.empty())
        place.name = street;
    // The county may serve as both locality and administrative area when no city, town or village
    // is given; joinedOnce() removes the repeat in a suggestion's subtitle.
    place.locality = firstOf(properties, {"city", "town", "village", "county"});
    place.administrativeArea = firstOf(properties, {"county", "state"});
    place.country = text(properties, "country");
    // GeoJSON puts longitude first, so [2.17, 41.39] becomes latitude 41.39 and longitude 2.17.
    place.coordinate = {coordinates.at(1).get<double>(), coordinates.at(0).get<double>()};
    place.title = joinedOnce({place.name, street, place.locality});
    return std::make_shared<Placemark>(std::move(place));
}

base::Error serviceError(long status)
{
    return base::Error{base::ErrorCode::unavailable, "service_refused", "The geocoding service answered with status " + std::to_string(status)};
}

}

PhotonPlaceProvider::PhotonPlaceProvider(std::string baseUrl) : m_baseUrl(std::move(baseUrl))
{
    // searchUrl() appends "api" directly, so a base ending in "/geo" needs the slash to give
    // "/geo/api". An empty base stays empty.
    if (!m_baseUrl.empty() && m_baseUrl.back() != '/')
        m_baseUrl.push_back('/');
}

base::Result<std::vector<PlacemarkPtr>> PhotonPlaceProvider::placemarksFromGeoJson(const std::string& body)
{
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("features") || !json["features"].is_array())
        return base::Error{base::ErrorCode::internal, "bad_answer", "The geocoding service's answer could not be read"};
    std::vector<PlacemarkPtr> places;
    // One feature that cannot be read discards the whole answer, including the places already
    // collected. An empty features array is no error here and gives an empty list.
    try {
        for (const auto& feature : json["features"])
            places.push_back(placemarkFromFeature(feature));
    } catch (const nlohmann::json::exception&) {
        return base::Error{base::ErrorCode::internal, "bad_answer", "The geocoding service's answer could not be read"};
    }
    return places;
}

std::string PhotonPlaceProvider::searchUrl(const std::string& query, int limit) const
{
    // Encoding the query keeps characters such as "&" from ending it early and being read as
    // another parameter.
    return m_baseUrl + "api?q=" + net::percentEncoded(query) + "&limit=" + std::to_string(limit);
}

detail::HttpGetter::RequestId PhotonPlaceProvider::search(const std::string& query, int limit,
                                                         std::function<void(base::Result<std::vector<PlacemarkPtr>>)> answer)
{
    // The callback captures the answer function and not the provider, so it relies on no member
    // when the reply comes. Any status other than 200 is an error, and its body is not parsed.
    return m_http->get(searchUrl(query, limit), [answer = std::move(answer)](base::Result<detail::HttpAnswer> reply) {
        if (!reply) {
            answer(reply.error());
            return;
        }
        if (reply->status != 200) {
            answer(serviceError(reply->status));
            return;
        }
        answer(placemarksFromGeoJson(reply->body));
    });
}

void PhotonPlaceProvider::suggest(const std::string& fragment, SuggestionsAnswer answer)
{
    // Cancelling comes before the blank check, so emptying the search text also cancels the
    // previous request. Requests made by resolve() and geocode() are not affected, as their ids
    // are not kept.
    m_http->cancel(m_lastSuggestion);
    if (fragment.find_first_not_of(' ') == std::string::npos) {
        // Nothing to look for: no request, as the platform's completer sends none.
        RunLoop::main().post([answer = std::move(answer)] { answer(std::vector<LocalSearchCompletion>{}); });
        return;
    }
    m_lastSuggestion = search(fragment, 15, [answer = std::move(answer)](base::Result<std::vector<PlacemarkPtr>> places) {
        if (!places) {
            answer(places.error());
            return;
        }
        std::vector<LocalSearchCompletion> suggestions;
        for (const PlacemarkPtr& place : *places) {
            // The placemark goes in as the reference, and resolve() casts it back to exactly
            // PlacemarkPtr; storing another type here would make it refuse every suggestion.
            suggestions.push_back({place->name, joinedOnce({place->locality, place->administrativeArea, place->country}),
                                   place});
        }
        answer(std::move(suggestions));
    });
}

void PhotonPlaceProvider::resolve(const LocalSearchCompletion& completion, MapItemsAnswer answer)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so a
    // suggestion made elsewhere ends in an error answer.
    const auto* suggested = std::any_cast<PlacemarkPtr>(&completion.reference);
    if (!suggested || !*suggested) {
        RunLoop::main().post([answer = std::move(answer)] {
            answer(base::Error{base::ErrorCode::invalidArgument, "foreign_suggestion", "This suggestion does not come from the place search"});
        });
        return;
    }
    // The place is looked up again by its name and town; of what comes back, the one
    // nearest to the suggestion is it.
    auto wanted = (*suggested)->coordinate;
    search(joinedOnce({completion.title, (*suggested)->locality}), 10,
           [answer = std::move(answer), wanted](base::Result<std::vector<PlacemarkPtr>> places) {
               if (!places) {
                   answer(places.error());
                   return;
               }
               // Dereferencing the nearest element below needs at least one place.
               if (places->empty()) {
                   answer(base::Error{base::ErrorCode::notFound, "no_result", "The place could not be found any more"});
                   return;
               }
               // Plain distance in degrees, used only to rank the candidates. For a suggestion at
               // (41.39, 2.17), a place at (41.40, 2.17) is 0.01 away and beats one at (41.39,
               // 2.20), 0.03 away. On a tie the earlier result wins.
               auto distance = [wanted](const PlacemarkPtr& place) {
                   return std::hypot(place->coordinate.latitude - wanted.latitude,
                                     place->coordinate.longitude - wanted.longitude);
               };
               auto nearest = std::min_element(places->begin(), places->end(),
                                               [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
               answer(std::vector<MapItem>{MapItem{*nearest}});
           });
}

void PhotonPlaceProvider::geocode(const std::string& address, PlacemarksAnswer answer)
{
    // An empty list becomes a notFound error here, while failures from search() pass through
    // unchanged. The address is captured by value because the message needs it when the reply
    // arrives.
    search(address, 10, [answer = std::move(answer), address](base::Result<std::vector<PlacemarkPtr>> places) {
        if (places && places->empty()) {
            answer(base::Error{base::ErrorCode::notFound, "no_result", "No place found for \"" + address + "\""});
            return;
        }
        answer(std::move(places));
    });
}

}
