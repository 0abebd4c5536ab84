#pragma once

// IndexPath: a row's position in a table, its section and its row within the section.

#include <compare>

namespace kit {

struct IndexPath {
    int section = 0;
    int row = 0;

    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}
