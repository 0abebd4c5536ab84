/*
 * Passes the request to the application's place provider and gives the completion either its error
 * or the items found, wrapped in a response.
 */
#include "kit/LocalSearch.h"

#include "kit/Application.h"
#include "kit/PlaceProvider.h"

namespace kit {

void LocalSearch::start(Completion completion)
{
    // The callback captures the completion but not this, so it does not touch the search object.
    Application::shared().placeProvider()->resolve(
        m_request.completion, [completion = std::move(completion)](base::Result<std::vector<MapItem>> items) {
            if (!items) {
                completion(items.error());
                return;
            }
            completion(LocalSearchResponse{std::move(*items)});
        });
}

}
