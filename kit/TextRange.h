#pragma once

// TextRange: a run of a text, as byte offsets into its UTF-8: where it starts and how many
// bytes it spans (0 for a caret between two characters).

#include <cstddef>

namespace kit {

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

}
