#pragma once

// TextAreaPainter: draws the text of a kit::TextView and the field of a kit::SearchBar.
//
// A text view's text is wrapped at word boundaries inside its bounds less its text
// container inset and, on both sides, the line-fragment padding, from the top, in its
// font, colour and alignment; its subviews (a placeholder label, say) are drawn by the
// view painter as any subviews. A search bar is a grey bar with a rounded white field
// showing the text, else the placeholder in grey. Both show the selection and the caret
// while they edit, laid out by TextEntryLayout.

#include "kit/SearchBar.h"
#include "kit/TextView.h"

#include <QRectF>

class QPainter;

namespace shell {

class TextAreaPainter {
public:
    static void paint(QPainter& painter, const kit::TextView& view);
    static void paint(QPainter& painter, const kit::SearchBar& bar);

    // Where a text view's text is laid out, in its bounds coordinates.
    static QRectF textRect(const kit::TextView& view);
    // The rounded white field of a search bar, in its bounds coordinates, and its font.
    static QRectF searchFieldRect(const kit::SearchBar& bar);
    static kit::Font searchFont() { return kit::Font::systemFont(14); }
};

}
