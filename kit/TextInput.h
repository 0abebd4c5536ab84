#pragma once

// TextInput: what every text entry (TextField, TextView, SearchBar and the text fields of
// alerts) offers a person editing it: typing and erasing at the caret, moving the caret and
// selecting, cut, copy, paste, undo and redo. The entry keeps its text in a TextEditing
// (caret, selection, history) and says, through the hooks below, whether a change is
// allowed (its delegate's question) and whom to tell after one.
//
//   field->tap();                                   // editing; the caret after the text
//   field->placeCaret(2, kit::Selecting::no);
//   field->moveCaret(kit::CaretStep::end, kit::Selecting::yes);   // selects to the end
//   field->typeText("x");                           // replaces the selection
//   field->undo();
//
// Every call is a person's input: it refuses (false, or none) unless the entry is being
// edited; typing, erasing and paste also refuse where keys do not reach the entry (a text
// field whose input view, a picker, stands in for the keyboard). typeText() is one
// keystroke per code point, each asked and told on its own; paste() is one change. The
// first keystroke or paste replaces the selection. A single-line entry takes pasted lines
// as one: line breaks at the end are dropped and the others become spaces, as the
// platform's fields do (a password copied with its line break still works). copy() and
// cut() hand out the selected
// text, never that of a secure entry, and nothing when nothing is selected. A caret or
// selection move redraws the entry and tells no one, as on the platform.

#include "kit/TextEditing.h"
#include "kit/TextRange.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class View;

// Steps of the caret a person takes with keys that need no layout (the shell moves by
// words and lines with its own text layout, through placeCaret).
enum class CaretStep { characterBackward, characterForward, start, end };

class TextInput {
public:
    virtual ~TextInput() = default;

    // The entry as a view on the screen.
    virtual View& textInputView() = 0;
    virtual const View& textInputView() const = 0;
    // Whether the entry is being edited (it has the keyboard).
    virtual bool isEditingText() const = 0;
    // A secure entry never hands its text out.
    virtual bool isSecureTextInput() const { return false; }
    // Whether the entry holds several lines (a text view) or one.
    virtual bool isMultiLineTextInput() const { return false; }

    const TextEditing& editing() const { return m_editing; }
    TextRange selectedRange() const { return m_editing.selectedRange(); }

    // A person's input; see the file comment.
    bool typeText(std::string_view text);
    bool deleteBackward();
    bool deleteForward();
    bool paste(std::string_view text);
    std::optional<std::string> copy() const;
    std::optional<std::string> cut();
    bool placeCaret(std::size_t offset, Selecting selecting);
    bool moveCaret(CaretStep step, Selecting selecting);
    bool select(TextRange range);
    bool selectAll();
    bool undo();
    bool redo();

protected:
    // Whether keys reach the entry now.
    virtual bool hasKeys() const { return true; }
    // Asked before every change by a person; a no leaves everything as it was.
    virtual bool allowsTextChange(TextRange range, std::string_view replacement) = 0;
    // After every change by a person.
    virtual void textChanged() = 0;
    // After the caret or selection moved.
    virtual void selectionChanged() = 0;
    // The range a keystroke or paste replaces, given what is selected; a secure field
    // replaces its whole text on the first keystroke after editing began again.
    virtual TextRange keystrokeRange(TextRange selected) const { return selected; }

    TextEditing& mutableEditing() { return m_editing; }
    // Asks, applies and tells one change; false when it was refused.
    bool applyChange(TextRange range, std::string_view replacement, TextEditing::Step step = TextEditing::Step::own);

private:
    bool takesKeys() const { return isEditingText() && hasKeys(); }

    TextEditing m_editing;
};

}
