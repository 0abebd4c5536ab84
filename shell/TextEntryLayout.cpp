/*
 * Lays out the text of a text field, text view or search bar, for painting and for finding caret
 * positions. of() picks rectangle, font and wrapping by the kind of view; the constructor then
 * builds the shown string, breaks it into lines and places them, in that order, since the placing
 * needs the lines. Callers speak in byte offsets of the entry's text while Qt counts UTF-16 units
 * of the shown string; toShown and toOffset cross between the two. A layout is a snapshot that
 * also points to its entry, so build a new one after an edit and don't let it outlive the entry.
 */
#include "shell/TextEntryLayout.h"

#include "shell/QtConversions.h"
#include "shell/TextAreaPainter.h"

#include "kit/Color.h"
#include "kit/SearchBar.h"
#include "kit/TextField.h"
#include "kit/TextView.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace shell {

namespace {

// Also counted in the overflow and scroll sums, so that a caret after the last character still
// fits.
constexpr double caretWidth = 2;
// A single line is laid out without a width limit; this stands for "unlimited".
constexpr double unlimitedWidth = 1e6;

// The text starts 7 in from a border, or at the right edge of a shown left view if that is
// further: a left view ending at 30 moves the start to 30.
QRectF fieldTextRect(const kit::TextField& field)
{
    QRectF rect = toQRectF(field.bounds());
    double left = field.borderStyle() == kit::TextBorderStyle::none ? 0 : 7;
    if (field.isLeftViewShown())
        left = std::max(left, field.leftViewRect(field.bounds()).maxX() - field.bounds().x());
    double right = field.borderStyle() == kit::TextBorderStyle::none ? 0 : 7;
    return rect.adjusted(left, 0, -right, 0);
}

// The code point starting at `bytes[at]` and its length in bytes.
std::pair<char32_t, std::size_t> codePointAt(const std::string& bytes, std::size_t at)
{
    // The lead byte gives the length and, masked, the top bits of the value. For the bytes C3 A9
    // the length is 2, C3 leaves 3, and 3 shifted by 6 with 29 (hex) added gives E9.
    auto byte = static_cast<unsigned char>(bytes[at]);
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // A sequence cut short by the end of the text is shortened, so the loop can't read past it.
    length = std::min(length, bytes.size() - at);
    char32_t value = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    return {value, length};
}

}

// Gives nothing for a view of another kind, so a caller with an arbitrary view must test the
// result.
std::optional<TextEntryLayout> TextEntryLayout::of(const kit::View& view)
{
    if (auto* field = dynamic_cast<const kit::TextField*>(&view))
        return TextEntryLayout(*field, fieldTextRect(*field), toQFont(field->font()), false, toQtAlignment(field->textAlignment()));
    if (auto* textView = dynamic_cast<const kit::TextView*>(&view))
        return TextEntryLayout(*textView, TextAreaPainter::textRect(*textView), toQFont(textView->font()), true,
                               toQtAlignment(textView->textAlignment()));
    if (auto* bar = dynamic_cast<const kit::SearchBar*>(&view))
        return TextEntryLayout(*bar, TextAreaPainter::searchFieldRect(*bar).adjusted(10, 0, -10, 0),
                               toQFont(TextAreaPainter::searchFont()), false, Qt::AlignLeft);
    return std::nullopt;
}

TextEntryLayout::TextEntryLayout(const kit::TextInput& entry, QRectF rect, QFont font, bool multiLine, Qt::Alignment alignment)
    : m_entry(&entry), m_rect(rect), m_font(std::move(font)), m_multiLine(multiLine), m_alignment(alignment)
{
    const std::string& text = entry.editing().text();
    bool secure = entry.isSecureTextInput();
    for (std::size_t at = 0; at < text.size();) {
        auto [value, length] = codePointAt(text, at);
        // One bullet stands for each code point, however many bytes it has.
        if (secure) {
            m_shown += QChar(0x2022);
        } else {
            // QTextLayout breaks lines at the line separator character, not at a newline.
            char32_t shown = value == U'\n' ? char32_t(QChar::LineSeparator) : value;
            m_shown += QString::fromUcs4(&shown, 1);
        }
        // Each UTF-16 unit records the byte where its code point starts. Characters of 1, 2 and 4
        // bytes give 0, 1, 3, 3: the last one takes two units, which share an offset.
        while (m_offsets.size() < std::size_t(m_shown.size()))
            m_offsets.push_back(at);
        at += length;
    }
    // The closing entry stands for the position after the last character. It also keeps the list
    // from being empty, which toShown and toOffset rely on.
    m_offsets.push_back(text.size());
    layOut();
    placeOrigin();
}

void TextEntryLayout::layOut()
{
    m_layout = std::make_shared<QTextLayout>(m_shown, m_font);
    QTextOption option;
    option.setWrapMode(m_multiLine ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // A single line stays left-aligned here, as Qt would align it within the huge unlimited width;
    // placeOrigin applies the real alignment.
    option.setAlignment(m_multiLine ? m_alignment : Qt::AlignLeft);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    double y = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(m_multiLine ? m_rect.width() : unlimitedWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
}

// The caret's width counts: text 99 wide in a rectangle of 100 overflows, since 99 + 2 is more
// than 100. Wrapped text isn't scrolled sideways, so it doesn't count as overflowing.
bool TextEntryLayout::overflows() const
{
    return !m_multiLine && m_layout->lineCount() > 0 && m_layout->lineAt(0).naturalTextWidth() + caretWidth > m_rect.width();
}

void TextEntryLayout::placeOrigin()
{
    bool editing = m_entry->isEditingText();
    QTextLine first = m_layout->lineAt(0);
    if (m_multiLine) {
        double scroll = 0;
        if (editing) {
            QTextLine caretLine = m_layout->lineAt(lineIndexAt(toShown(m_entry->editing().caret())));
            // Scrolls just far enough to show the bottom of the caret's line: at y 95 and 20 high
            // in a rectangle of 100, by 15. Without editing the text shows from its top.
            scroll = std::max(0.0, caretLine.y() + caretLine.height() - m_rect.height());
        }
        m_origin = QPointF(m_rect.left(), m_rect.top() - scroll);
        return;
    }
    double width = first.isValid() ? first.naturalTextWidth() : 0;
    double height = first.isValid() ? first.height() : QFontMetricsF(m_font).height();
    double y = m_rect.center().y() - height / 2;
    // Text too wide for the field ignores the alignment and shows its beginning, unless editing
    // scrolls it.
    if (overflows()) {
        double scroll = editing ? horizontalScroll(first, width) : 0;
        m_origin = QPointF(m_rect.left() - scroll, y);
        return;
    }
    // Right-aligned text leaves room for the caret after its last character.
    double x = m_alignment & Qt::AlignHCenter ? m_rect.center().x() - width / 2
             : m_alignment & Qt::AlignRight   ? m_rect.right() - width - caretWidth
                                              : m_rect.left();
    m_origin = QPointF(x, y);
}

// The far end of what is selected (the caret's right edge when nothing is) sits at the
// field's right edge; when the selection is wider than the field, the caret shows at its
// own edge of it.
double TextEntryLayout::horizontalScroll(const QTextLine& line, double textWidth) const
{
    double caretX = line.cursorToX(toShown(m_entry->editing().caret()));
    double anchorX = line.cursorToX(toShown(m_entry->editing().anchor()));
    // Positive because placeOrigin calls this for overflowing text alone; std::clamp needs its
    // upper bound not to be below the lower one.
    double most = textWidth + caretWidth - m_rect.width();
    // With text 300 wide in a field of 100 and the caret at 150, the scroll is 150 + 2 - 100 = 52,
    // within the limit of 202.
    double scroll = std::clamp(std::max(caretX, anchorX) + caretWidth - m_rect.width(), 0.0, most);
    // A selection from anchor 250 back to caret 20 would scroll by 152 and hide the caret, so the
    // scroll drops to 20.
    if (caretX < scroll)
        scroll = caretX;
    return scroll;
}

// Offsets are in ascending order, so a binary search finds the first unit at or after the given
// byte. An offset inside a character moves on to the next one, and one past the end becomes the
// end.
int TextEntryLayout::toShown(std::size_t offset) const
{
    auto found = std::lower_bound(m_offsets.begin(), m_offsets.end(), offset);
    return int(std::min<std::ptrdiff_t>(found - m_offsets.begin(), std::ptrdiff_t(m_offsets.size()) - 1));
}

// Both units of a surrogate pair give the same byte offset, so the result doesn't split a
// character.
std::size_t TextEntryLayout::toOffset(int index) const
{
    return m_offsets[std::size_t(std::clamp(index, 0, int(m_offsets.size()) - 1))];
}

// An index where two lines meet belongs to the later one: if the first line covers units 0 to 5,
// index 6 is on the second. The end of the text falls to the last line. Without lines the result
// is 0, so callers check that the line is valid.
int TextEntryLayout::lineIndexAt(int index) const
{
    for (int line = 0; line < m_layout->lineCount(); ++line) {
        QTextLine candidate = m_layout->lineAt(line);
        if (index < candidate.textStart() + candidate.textLength())
            return line;
    }
    return std::max(0, m_layout->lineCount() - 1);
}

void TextEntryLayout::paintText(QPainter& painter, QColor colour) const
{
    painter.save();
    painter.setClipRect(m_rect, Qt::IntersectClip);
    painter.setPen(colour);
    QList<QTextLayout::FormatRange> selections;
    kit::TextRange selected = m_entry->selectedRange();
    if (m_entry->isEditingText() && selected.length > 0) {
        int start = toShown(selected.location);
        QTextLayout::FormatRange range;
        range.start = start;
        // Both ends are converted, since a length in bytes isn't a length in shown units.
        range.length = toShown(selected.location + selected.length) - start;
        QColor highlight = toQColor(kit::Color::systemBlue());
        highlight.setAlphaF(0.25f);
        range.format.setBackground(highlight);
        selections.append(range);
    }
    m_layout->draw(&painter, m_origin, selections);
    painter.restore();
}

QRectF TextEntryLayout::caretRect() const
{
    int index = toShown(m_entry->editing().caret());
    QTextLine line = m_layout->lineAt(lineIndexAt(index));
    double height = line.isValid() ? line.height() : QFontMetricsF(m_font).height();
    double x = m_origin.x() + (line.isValid() ? line.cursorToX(index) : 0);
    double top = m_origin.y() + (line.isValid() ? line.y() : 0);
    if (!line.isValid() && !m_multiLine)
        top = m_rect.center().y() - height / 2;
    // Keeps the caret inside the rectangle; the inner maximum keeps the bounds in order when the
    // rectangle is narrower than the caret.
    x = std::clamp(x, m_rect.left(), std::max(m_rect.left(), m_rect.right() - caretWidth));
    return {x, top, caretWidth, height};
}

void TextEntryLayout::paintCaret(QPainter& painter) const
{
    if (!m_entry->isEditingText() || m_entry->selectedRange().length > 0)
        return;
    painter.fillRect(caretRect(), toQColor(kit::Color::systemBlue()));
}

// A point above the text counts as on the first line, one below it as on the last.
std::size_t TextEntryLayout::offsetAt(QPointF point) const
{
    if (m_layout->lineCount() == 0)
        return 0;
    QPointF local = point - m_origin;
    int lineIndex = m_layout->lineCount() - 1;
    for (int line = 0; line < m_layout->lineCount(); ++line) {
        if (local.y() < m_layout->lineAt(line).y() + m_layout->lineAt(line).height()) {
            lineIndex = line;
            break;
        }
    }
    return toOffset(m_layout->lineAt(lineIndex).xToCursor(local.x()));
}

// Steps are taken in the shown string, so Qt keeps combined characters together; at the start the
// offset stays put.
std::size_t TextEntryLayout::previous(std::size_t offset, Unit unit) const
{
    auto mode = unit == Unit::word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    return toOffset(m_layout->previousCursorPosition(toShown(offset), mode));
}

std::size_t TextEntryLayout::next(std::size_t offset, Unit unit) const
{
    auto mode = unit == Unit::word ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
    return toOffset(m_layout->nextCursorPosition(toShown(offset), mode));
}

std::size_t TextEntryLayout::lineStart(std::size_t offset) const
{
    QTextLine line = m_layout->lineAt(lineIndexAt(toShown(offset)));
    return line.isValid() ? toOffset(line.textStart()) : 0;
}

std::size_t TextEntryLayout::lineEnd(std::size_t offset) const
{
    int lineIndex = lineIndexAt(toShown(offset));
    QTextLine line = m_layout->lineAt(lineIndex);
    if (!line.isValid())
        return toOffset(int(m_shown.size()));
    // If "ab cd" wraps after the space, the first line covers units 0 to 3 and its end is given as
    // 2, because 3 already counts as the start of the second line.
    int end = line.textStart() + line.textLength();
    // A wrapped line ends before the space or line break that ends it.
    if (lineIndex + 1 < m_layout->lineCount() && end > line.textStart())
        --end;
    return toOffset(end);
}

// Keeps the horizontal position, not the character count. It is worked out afresh from the offset,
// so passing through a short line loses the original column.
std::optional<std::size_t> TextEntryLayout::lineAbove(std::size_t offset) const
{
    int index = toShown(offset);
    int lineIndex = lineIndexAt(index);
    if (lineIndex == 0)
        return std::nullopt;
    double x = m_layout->lineAt(lineIndex).cursorToX(index);
    return toOffset(m_layout->lineAt(lineIndex - 1).xToCursor(x));
}

std::optional<std::size_t> TextEntryLayout::lineBelow(std::size_t offset) const
{
    int index = toShown(offset);
    int lineIndex = lineIndexAt(index);
    if (lineIndex + 1 >= m_layout->lineCount())
        return std::nullopt;
    double x = m_layout->lineAt(lineIndex).cursorToX(index);
    return toOffset(m_layout->lineAt(lineIndex + 1).xToCursor(x));
}

kit::TextRange TextEntryLayout::wordAt(std::size_t offset) const
{
    // A secure entry gives its whole text, so the result doesn't show where its words break.
    if (m_entry->isSecureTextInput() || m_shown.isEmpty())
        return {0, m_entry->editing().text().size()};
    int index = toShown(offset);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, m_shown);
    finder.setPosition(index);
    // An index at the start of a word stays; otherwise the search goes back to the boundary before
    // it. In "hello world" index 8 goes back to 6, the next boundary is 11, and the result is
    // offset 6 with length 5.
    int start = finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem ? index : int(finder.toPreviousBoundary());
    finder.setPosition(std::max(0, start));
    int end = int(finder.toNextBoundary());
    // The finder answers -1 when no boundary is left; the text's own start or end stands in.
    start = std::max(0, start);
    end = end < 0 ? int(m_shown.size()) : end;
    std::size_t from = toOffset(start);
    return {from, toOffset(end) - from};
}

}
