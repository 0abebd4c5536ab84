#pragma once

// Font: a typeface name, a point size and a weight.
//
//   kit::Font font = kit::Font::systemFont(17);
//   kit::Size size = font.measure("Join");   // 4 characters: 4 * 0.55 * 17 wide, 1.2 * 17 high
//
// The headless kit has no glyphs; it measures text by a fixed rule so that sizeToFit is
// deterministic everywhere: every code point is 0.55 em wide (0.6 em in bold), and a line
// is 1.2 em high. The shell draws with real fonts at the same size.

#include "kit/Geometry.h"

#include <string>
#include <string_view>

namespace kit {

enum class FontWeight { regular, bold };

class Font {
public:
    // The system font at 17 points, the platform's body text.
    Font() = default;
    Font(std::string name, double size, FontWeight weight = FontWeight::regular);

    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    // The name the system font goes by.
    static constexpr const char* systemFontName = "System";

    const std::string& name() const { return m_name; }
    double pointSize() const { return m_size; }
    FontWeight weight() const { return m_weight; }
    bool isBold() const { return m_weight == FontWeight::bold; }

    // The same typeface and weight at another size.
    Font withSize(double size) const;

    double lineHeight() const { return 1.2 * m_size; }
    double characterWidth() const;
    // The size of `text` on one line; an empty text is 0 wide and one line high.
    Size measure(std::string_view text) const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string m_name = systemFontName;
    double m_size = 17;
    FontWeight m_weight = FontWeight::regular;
};

}
