#pragma once

// TextEditing: the text of an entry with its caret, its selection and its undo history, as
// the platform's text input keeps them. Each text entry (kit::TextInput: text fields, text
// views, search bars) holds one; the entry decides whether a person's change is allowed
// and tells its listeners, this class only keeps the state straight.
//
//   kit::TextEditing editing;
//   editing.setText("hello");                      // caret after the last character
//   editing.placeCaret(1, kit::Selecting::no);     // h|ello
//   editing.placeCaret(3, kit::Selecting::yes);    // h[el]lo
//   editing.replaceSelection("EL", kit::TextEditing::Step::own);   // hEL|lo
//   editing.undo(anyChange);                       // h[el]lo again
//
// Offsets are byte offsets into the UTF-8 text and always fall on code point boundaries:
// one given inside a character's bytes moves back to where the character starts.
//
// The selection runs from the anchor (where it began) to the caret (the end that moves);
// a caret alone is an empty selection. selectedRange() gives the two in order.
//
// Undo: characters typed one after the other at the caret make one step, as a keyboard's
// typing does; any other change, or typing after the caret moved, starts a step of its
// own. undo() and redo() apply a step only when `allowed` accepts its change (the entry's
// delegate has the last word, as for any change) and then select what they restored.

#include "kit/TextRange.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Whether moving the caret extends the selection (Shift held) or leaves a bare caret.
enum class Selecting { no, yes };

class TextEditing {
public:
    using ChangeAllowed = std::function<bool(TextRange, std::string_view)>;
    enum class Step { own, typing };

    const std::string& text() const { return m_text; }
    // The program's text: the caret goes after it and the history is forgotten.
    void setText(std::string text);

    std::size_t caret() const { return m_caret; }
    std::size_t anchor() const { return m_anchor; }
    TextRange selectedRange() const;
    bool hasSelection() const { return m_caret != m_anchor; }
    std::string selectedText() const;

    // Both clamp to the text and to code point boundaries.
    void select(TextRange range);
    void placeCaret(std::size_t offset, Selecting selecting);
    void selectAll() { select({0, m_text.size()}); }

    // Replaces `range` by `replacement`, leaving a caret after it, and records the change.
    void replace(TextRange range, std::string_view replacement, Step step);
    void replaceSelection(std::string_view replacement, Step step) { replace(selectedRange(), replacement, step); }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // False when there is nothing to undo (redo) or `allowed` refused the change.
    bool undo(const ChangeAllowed& allowed);
    bool redo(const ChangeAllowed& allowed);

private:
    struct Change {
        std::size_t location = 0;
        std::string removed;
        std::string inserted;
        Step step = Step::own;
    };
    bool continuesTyping(TextRange range, Step step) const;

    std::string m_text;
    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
    std::vector<Change> m_undo;
    std::vector<Change> m_redo;
    // Whether the next typed character may join the last step (no caret move since).
    bool m_typingOpen = false;
};

}
