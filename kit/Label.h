#pragma once

// Label: a read-only text.
//
//   auto label = std::make_shared<kit::Label>();
//   label->setText("JOINED");
//   label->sizeToFit();
//
// Size rule (see Font): one line is as wide as its text and one line high (as the
// renderer's TextMeasure measures it, when there is one). With
// numberOfLines 0 (as many as needed) or more than 1, sizeThatFits wraps the text at the
// width offered (when that is not 0) and caps the line count at numberOfLines: by the
// renderer's TextMeasure when there is one (the lines it will draw), else by Font's rule.
// An empty text fits in a zero size, as on the platform.

#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/TextAlignment.h"
#include "kit/View.h"

#include <string>

namespace kit {

class Label : public View {
public:
    explicit Label(Rect frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text);

    const Font& font() const { return m_font; }
    void setFont(Font font);

    // Black unless set.
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);

    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);

    // 1 by default; 0 means as many lines as the text needs.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);

    Size sizeThatFits(Size available) const override;

protected:
    // A screen reader reads a label's text; an empty label is no stop.
    bool isAccessibilityElementByDefault() const override { return !m_text.empty(); }
    std::string defaultAccessibilityLabel() const override { return m_text; }
    AccessibilityTraits defaultAccessibilityTraits() const override { return AccessibilityTraits::staticText; }

private:
    std::string m_text;
    Font m_font;
    Color m_textColor = Color::black();
    TextAlignment m_textAlignment = TextAlignment::natural;
    int m_numberOfLines = 1;
};

}
