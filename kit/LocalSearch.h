#pragma once

// LocalSearch: resolves a place-search suggestion into full places.
//
//   kit::LocalSearch search(kit::LocalSearchRequest{completion});
//   search.start([](base::Result<kit::LocalSearchResponse> response) {
//       if (response && !response->mapItems.empty())
//           location = response->mapItems.front().placemark;
//   });
//
// The answer comes once, on the main thread, from the application's place provider, also
// when the search object is gone by then. A provider that cannot be reached answers with
// an Error.

#include "kit/LocalSearchCompletion.h"
#include "kit/Placemark.h"
#include "base/Result.h"

#include <functional>
#include <vector>

namespace kit {

struct LocalSearchRequest {
    LocalSearchCompletion completion;
};

struct LocalSearchResponse {
    std::vector<MapItem> mapItems;
};

class LocalSearch {
public:
    using Completion = std::function<void(base::Result<LocalSearchResponse>)>;

    explicit LocalSearch(LocalSearchRequest request) : m_request(std::move(request)) {}
    void start(Completion completion);

private:
    LocalSearchRequest m_request;
};

}
