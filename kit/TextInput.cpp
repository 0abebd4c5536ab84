/*
 * Turns a person's keystrokes and commands into range replacements on the entry's TextEditing.
 * Typing, erasing, paste and cut work out a byte range and send it through applyChange, which
 * asks, replaces and tells. Undo and redo instead hand the question to TextEditing as a callback
 * and tell afterwards themselves. Caret and selection moves skip the question and end in
 * selectionChanged.
 */
#include "kit/TextInput.h"

#include "kit/detail/Utf8.h"

#include <algorithm>

namespace kit {

bool TextInput::applyChange(TextRange range, std::string_view replacement, TextEditing::Step step)
{
    // The question comes before the replacement, so a refusal leaves text, caret and history
    // untouched and textChanged does not run.
    if (!allowsTextChange(range, replacement))
        return false;
    m_editing.replace(range, replacement, step);
    textChanged();
    return true;
}

bool TextInput::typeText(std::string_view text)
{
    if (!takesKeys())
        return false;
    detail::typeEachCodePoint(text, [this] { return isEditingText(); }, [this](const std::string& character) {
        // The selection is read afresh for each character, because the one before it moved the
        // caret and its textChanged may have altered the text.
        applyChange(keystrokeRange(m_editing.selectedRange()), character, TextEditing::Step::typing);
    });
    // True means that keys reach the entry, even if the delegate refused the characters.
    return true;
}

bool TextInput::deleteBackward()
{
    if (!takesKeys())
        return false;
    TextRange range = m_editing.selectedRange();
    if (range.length == 0) {
        // With a bare caret the range grows back over one whole code point: in "aé" with the caret
        // at byte 3, start is 1 and the range {1, 2}, so the two bytes of "é" go together.
        std::size_t start = detail::previousCodePointOffset(m_editing.text(), range.location);
        range = {start, range.location - start};
    }
    // An override may widen even an empty range to the whole text, so the length test has to
    // follow this call. A range still empty asks and tells nobody.
    range = keystrokeRange(range);
    if (range.length > 0)
        applyChange(range, "");
    return true;
}

bool TextInput::deleteForward()
{
    if (!takesKeys())
        return false;
    TextRange range = m_editing.selectedRange();
    // The location stays and only the length grows: in "aé" with the caret at 1, the next offset
    // is 3 and the length 2.
    if (range.length == 0)
        range.length = detail::nextCodePointOffset(m_editing.text(), range.location) - range.location;
    range = keystrokeRange(range);
    if (range.length > 0)
        applyChange(range, "");
    return true;
}

namespace {

std::string asOneLine(std::string_view text)
{
    std::string line(text);
    // Trailing breaks go first, or the replacement below would leave spaces at the end. Each
    // remaining break character becomes its own space, so "ab\r\ncd\n" gives "ab" and "cd" with
    // two spaces between.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return line;
}

}

bool TextInput::paste(std::string_view text)
{
    if (!takesKeys())
        return false;
    applyChange(keystrokeRange(m_editing.selectedRange()), isMultiLineTextInput() ? std::string(text) : asOneLine(text));
    return true;
}

std::optional<std::string> TextInput::copy() const
{
    if (!isEditingText() || isSecureTextInput() || !m_editing.hasSelection())
        return std::nullopt;
    return m_editing.selectedText();
}

std::optional<std::string> TextInput::cut()
{
    std::optional<std::string> taken = copy();
    // The text is taken before the change removes it. When the change is refused the result is
    // none, so a caller does not receive as cut what is still in the entry.
    if (!taken || !hasKeys() || !applyChange(m_editing.selectedRange(), ""))
        return std::nullopt;
    return taken;
}

bool TextInput::placeCaret(std::size_t offset, Selecting selecting)
{
    if (!isEditingText())
        return false;
    m_editing.placeCaret(offset, selecting);
    selectionChanged();
    return true;
}

bool TextInput::moveCaret(CaretStep step, Selecting selecting)
{
    if (!isEditingText())
        return false;
    const std::string& text = m_editing.text();
    TextRange selected = m_editing.selectedRange();
    std::size_t caret = m_editing.caret();
    switch (step) {
    case CaretStep::characterBackward:
        // Without Shift, a selection collapses to its start rather than moving past it.
        caret = selecting == Selecting::no && selected.length > 0 ? selected.location
                                                                  : detail::previousCodePointOffset(text, caret);
        break;
    case CaretStep::characterForward:
        // With bytes 2 to 5 selected and no Shift, forward lands on 5 and backward on 2; with
        // Shift both step from the caret itself.
        caret = selecting == Selecting::no && selected.length > 0 ? selected.location + selected.length
                                                                  : detail::nextCodePointOffset(text, caret);
        break;
    case CaretStep::start:
        caret = 0;
        break;
    case CaretStep::end:
        caret = text.size();
        break;
    }
    return placeCaret(caret, selecting);
}

bool TextInput::select(TextRange range)
{
    if (!isEditingText())
        return false;
    m_editing.select(range);
    selectionChanged();
    return true;
}

bool TextInput::selectAll() { return select({0, m_editing.text().size()}); }

bool TextInput::undo()
{
    if (!takesKeys())
        return false;
    // textChanged runs only when TextEditing reports success, so a false result is not announced
    // as a change.
    if (!m_editing.undo([this](TextRange range, std::string_view text) { return allowsTextChange(range, text); }))
        return false;
    textChanged();
    return true;
}

bool TextInput::redo()
{
    if (!takesKeys())
        return false;
    if (!m_editing.redo([this](TextRange range, std::string_view text) { return allowsTextChange(range, text); }))
        return false;
    textChanged();
    return true;
}

}
