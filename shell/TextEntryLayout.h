#pragma once

// TextEntryLayout: where the text of a kit text entry (a text field, a text view, a search
// bar) lies inside it, laid out by Qt's QTextLayout: the lines of the shown text (bullets
// for a secure field), the caret, the selection, and the scrolling that keeps the caret in
// view. The painters draw with it and the input router asks it where a click falls and
// where a caret key leads, so drawing and editing always agree.
//
//   if (auto layout = shell::TextEntryLayout::of(view)) {
//       std::size_t offset = layout->offsetAt(localPoint);        // a byte offset of the text
//       driver.placeCaret(entry, offset);
//   }
//
// Coordinates are the entry's bounds coordinates; offsets are byte offsets into the kit's
// UTF-8 text, as the kit counts them.
//
// Scrolling: while an entry is edited, a single line wider than its field slides left
// just far enough for the caret (and what is selected, as far as it fits) to show, the
// far end at the field's right edge, and a text view taller
// than itself moves up just far enough for the caret's line. The amount follows from the
// caret alone, so the painter and the router compute the same one without keeping any
// state. An entry that is not edited shows its start.

#include "kit/TextInput.h"
#include "kit/View.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;
class QTextLine;

namespace shell {

class TextEntryLayout {
public:
    // The layout of `view` when it is a text entry; none otherwise.
    static std::optional<TextEntryLayout> of(const kit::View& view);

    // The area the text is laid out and clipped to.
    QRectF textRect() const { return m_rect; }
    const QFont& font() const { return m_font; }
    bool isMultiLine() const { return m_multiLine; }
    // Whether the single line is wider than its field and so scrolls or is cut.
    bool overflows() const;

    // The text with the selection highlighted, in `colour`, clipped to the text area.
    void paintText(QPainter& painter, QColor colour) const;
    // The caret, while the entry is edited and nothing is selected.
    void paintCaret(QPainter& painter) const;
    QRectF caretRect() const;

    // The byte offset nearest to `point`.
    std::size_t offsetAt(QPointF point) const;
    // Where the caret keys lead from `offset`: a character (grapheme) or a word back or
    // forward, the start or end of its line, the line above or below (none at the edge).
    enum class Unit { character, word };
    std::size_t previous(std::size_t offset, Unit unit) const;
    std::size_t next(std::size_t offset, Unit unit) const;
    std::size_t lineStart(std::size_t offset) const;
    std::size_t lineEnd(std::size_t offset) const;
    std::optional<std::size_t> lineAbove(std::size_t offset) const;
    std::optional<std::size_t> lineBelow(std::size_t offset) const;
    // The word around `offset` (a secure entry is one word), as a byte range.
    kit::TextRange wordAt(std::size_t offset) const;

private:
    TextEntryLayout(const kit::TextInput& entry, QRectF rect, QFont font, bool multiLine, Qt::Alignment alignment);
    void layOut();
    void placeOrigin();
    double horizontalScroll(const QTextLine& line, double textWidth) const;
    int toShown(std::size_t offset) const;
    std::size_t toOffset(int index) const;
    int lineIndexAt(int index) const;

    const kit::TextInput* m_entry;
    QRectF m_rect;
    QFont m_font;
    bool m_multiLine;
    Qt::Alignment m_alignment;
    QString m_shown;
    // The byte offset of each UTF-16 position of the shown text, one past its end too.
    std::vector<std::size_t> m_offsets;
    std::shared_ptr<QTextLayout> m_layout;
    // Where the layout's origin is drawn (scrolling included).
    QPointF m_origin;
};

}
