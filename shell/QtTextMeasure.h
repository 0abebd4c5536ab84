#pragma once

// QtTextMeasure: the kit's TextMeasure with Qt's fonts, so that a label of many lines is
// laid out as tall as the lines the canvas draws in it (word wrap, the same faces).
// The canvas gives it to the application for as long as it lives.

#include "kit/TextMeasure.h"

namespace shell {

class QtTextMeasure : public kit::TextMeasure {
public:
    kit::Size measure(std::string_view text, const kit::Font& font, double width) const override;
};

}
