#pragma once

// TextMeasure: how a renderer that draws real glyphs measures wrapped text, so that the
// frames the kit lays out (a label of many lines, a row as tall as its text) hold what it
// draws. The headless kit has none and measures by Font's fixed rule.
//
//   Application::shared().setTextMeasure(std::make_shared<QtTextMeasure>());   // the shell
//   kit::Size size = label.sizeThatFits({235, 0});   // measured with the renderer's fonts
//
// Held by the application for as long as the renderer that gave it lives (weakly).

#include "kit/Font.h"
#include "kit/Geometry.h"

#include <string_view>

namespace kit {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The size of `text` in `font`, broken into lines at `width` (at words where it can);
    // `width` 0: on one line.
    virtual Size measure(std::string_view text, const Font& font, double width) const = 0;
};

}
