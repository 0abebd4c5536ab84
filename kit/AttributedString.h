#pragma once

// AttributedString: a text with one set of attributes over the whole of it, which is all
// the screens use (a coloured placeholder, a refresh control's title).
//
//   field->setAttributedPlaceholder({"Public", kit::Color::lightGray()});

#include "kit/Color.h"

#include <optional>
#include <string>

namespace kit {

struct AttributedString {
    std::string string;
    // The foreground (text) colour over the whole text; none means the view's own colour.
    std::optional<Color> foregroundColor;

    friend bool operator==(const AttributedString&, const AttributedString&) = default;
};

}
