/*
 * Makes fonts and measures text by arithmetic alone: "Join" in bold at 10 points is 4 * 0.6 * 10 =
 * 24 wide and 12 high.
 */
#include "kit/Font.h"

#include "kit/detail/Utf8.h"

namespace kit {

Font::Font(std::string name, double size, FontWeight weight)
    : m_name(std::move(name))
    , m_size(size)
    , m_weight(weight)
{
}

Font Font::systemFont(double size) { return Font(systemFontName, size); }

Font Font::boldSystemFont(double size) { return Font(systemFontName, size, FontWeight::bold); }

Font Font::withSize(double size) const { return Font(m_name, size, m_weight); }

double Font::characterWidth() const { return (isBold() ? 0.6 : 0.55) * m_size; }

Size Font::measure(std::string_view text) const
{
    // Counts code points, not bytes, so "é" stored as two bytes is one character wide.
    return {characterWidth() * double(detail::codePointCount(text)), lineHeight()};
}

}
