/*
 * Holds a text with its style and works out the size it needs. Setters ignore an unchanged value
 * and otherwise store it and ask for a redraw. sizeThatFits prefers the application's TextMeasure
 * and falls back to the font's own arithmetic when there is none.
 */
#include "kit/Label.h"

#include "kit/Application.h"
#include "kit/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace kit {

Label::Label(Rect frame) : View(frame) {}

void Label::setText(std::string text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(Font font)
{
    if (font == m_font)
        return;
    m_font = std::move(font);
    setNeedsDisplay();
}

void Label::setTextColor(Color color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    if (alignment == m_textAlignment)
        return;
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, no limit, before the comparison, so -1 on an unlimited label
    // changes nothing.
    lines = std::max(lines, 0);
    if (lines == m_numberOfLines)
        return;
    m_numberOfLines = lines;
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size available) const
{
    if (m_text.empty())
        return {};
    if (m_numberOfLines != 1 && available.width > 0) {
        if (auto measure = Application::shared().textMeasure()) {
            Size wrapped = measure->measure(m_text, m_font, available.width);
            // Only the height is capped: a measured height of 60 with 2 lines of 20 becomes 40,
            // while the width stays that of the full wrapped text.
            if (m_numberOfLines > 0)
                wrapped.height = std::min(wrapped.height, m_numberOfLines * m_font.lineHeight());
            return wrapped;
        }
    }
    // One line as the renderer draws it, when there is one: its glyphs' own height.
    if (m_numberOfLines == 1) {
        if (auto measure = Application::shared().textMeasure())
            return measure->measure(m_text, m_font, 0);
    }
    // Reached without a TextMeasure, or when a label of several lines is offered no width.
    Size natural = m_font.measure(m_text);
    if (m_numberOfLines == 1 || available.width <= 0 || natural.width <= available.width)
        return natural;
    // Wrap at whole characters: the headless kit does not break at words.
    double perLine = std::max(1.0, std::floor(available.width / m_font.characterWidth()));
    // With characters 10 wide, a text 250 wide offered 105 gets 10 per line and ceil(25 / 10) = 3
    // lines, so 100 wide. The minimum of 1 per line avoids dividing by zero when the offer is
    // narrower than a character.
    double lines = std::ceil(natural.width / m_font.characterWidth() / perLine);
    if (m_numberOfLines > 0)
        lines = std::min(lines, double(m_numberOfLines));
    return {perLine * m_font.characterWidth(), lines * m_font.lineHeight()};
}

}
