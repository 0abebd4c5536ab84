/*
 * Applies text changes while recording each as a location with the removed and inserted bytes,
 * which is enough to run it either way. Undo and redo move these records between two stacks, and a
 * new change empties the redo stack.
 */
#include "kit/TextEditing.h"

#include "kit/detail/Utf8.h"

#include <algorithm>

namespace kit {

void TextEditing::setText(std::string text)
{
    m_text = std::move(text);
    m_caret = m_anchor = m_text.size();
    // Recorded changes hold offsets into the old text, so they can't be applied to the new one.
    m_undo.clear();
    m_redo.clear();
    m_typingOpen = false;
}

TextRange TextEditing::selectedRange() const
{
    // With the anchor at 3 and the caret at 1 this gives location 1, length 2.
    std::size_t start = std::min(m_caret, m_anchor);
    return {start, std::max(m_caret, m_anchor) - start};
}

std::string TextEditing::selectedText() const
{
    TextRange range = selectedRange();
    return m_text.substr(range.location, range.length);
}

void TextEditing::select(TextRange range)
{
    m_anchor = detail::codePointBoundary(m_text, range.location);
    m_caret = detail::codePointBoundary(m_text, range.location + range.length);
    m_typingOpen = false;
}

void TextEditing::placeCaret(std::size_t offset, Selecting selecting)
{
    m_caret = detail::codePointBoundary(m_text, offset);
    // When selecting, the anchor stays put and the selection grows or shrinks from it.
    if (selecting == Selecting::no)
        m_anchor = m_caret;
    m_typingOpen = false;
}

bool TextEditing::continuesTyping(TextRange range, Step step) const
{
    if (step != Step::typing || !m_typingOpen || m_undo.empty() || range.length != 0)
        return false;
    const Change& last = m_undo.back();
    // If the last step inserted "ab" at 5, only typing at 5 + 2 = 7 joins it.
    return last.step == Step::typing && range.location == last.location + last.inserted.size();
}

void TextEditing::replace(TextRange range, std::string_view replacement, Step step)
{
    // The location is clamped first, so the subtraction on the next line can't wrap below zero.
    range.location = std::min(range.location, m_text.size());
    range.length = std::min(range.length, m_text.size() - range.location);
    if (continuesTyping(range, step)) {
        m_undo.back().inserted += replacement;
    } else {
        // The removed text must be copied before m_text changes below.
        m_undo.push_back({range.location, m_text.substr(range.location, range.length), std::string(replacement), step});
    }
    m_redo.clear();
    m_text.replace(range.location, range.length, replacement);
    m_caret = m_anchor = range.location + replacement.size();
    m_typingOpen = step == Step::typing;
}

bool TextEditing::undo(const ChangeAllowed& allowed)
{
    if (m_undo.empty())
        return false;
    const Change& change = m_undo.back();
    // The range covers what the change inserted: after "el" became "EL" at 1, it is location 1,
    // length 2, and "el" goes back in.
    TextRange range{change.location, change.inserted.size()};
    if (!allowed(range, change.removed))
        return false;
    m_text.replace(range.location, range.length, change.removed);
    m_anchor = change.location;
    m_caret = change.location + change.removed.size();
    // Copied before the pop, because `change` refers to the element being removed.
    m_redo.push_back(change);
    m_undo.pop_back();
    m_typingOpen = false;
    return true;
}

bool TextEditing::redo(const ChangeAllowed& allowed)
{
    if (m_redo.empty())
        return false;
    const Change& change = m_redo.back();
    // Mirror of undo: the range now covers the removed text, which is back in place.
    TextRange range{change.location, change.removed.size()};
    if (!allowed(range, change.inserted))
        return false;
    m_text.replace(range.location, range.length, change.inserted);
    m_anchor = change.location;
    m_caret = change.location + change.inserted.size();
    m_undo.push_back(change);
    m_redo.pop_back();
    m_typingOpen = false;
    return true;
}

}
