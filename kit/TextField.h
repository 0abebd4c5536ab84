#pragma once

// TextField: a single-line editable text.
//
//   auto email = std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40));
//   email->setPlaceholder("Email");
//   email->setKeyboardType(kit::KeyboardType::emailAddress);
//   email->setDelegate(this);                      // held weakly: the screen outlives it
//
// Editing. The field edits while it is the first responder. becomeFirstResponder() asks
// the delegate's textFieldShouldBeginEditing, then tells textFieldDidBeginEditing and
// sends editingDidBegin; resigning asks textFieldShouldEndEditing (a forced endEditing
// skips the question), then tells textFieldDidEndEditing and sends editingDidEnd.
//
// A person's input (the user driver and the shell call these):
//   - tap(): the field takes the keyboard, if it is enabled and reachable by touch; the
//     caret goes after the text;
//   - the editing of kit::TextInput (typing, erasing, caret and selection, cut, copy,
//     paste, undo): every change is asked of shouldChangeCharacters and, when accepted,
//     applied and followed by editingChanged;
//   - replaceText(text): a paste over the whole text, one change;
//   - pressReturn(): asks textFieldShouldReturn (yes without a delegate); on yes sends
//     editingDidEndOnExit, and the field gives up the keyboard when anything listens to
//     that event. Returns the delegate's answer.
// These refuse (return false) when the field is not editing; typing, erasing and paste
// also refuse while an inputView (a picker) stands in for the keyboard, since there are no
// keys to press. Programmatic setText() fires nothing and puts the caret after the text.
// Ranges are byte offsets into the UTF-8 text.
//
// Secure entry: text() is the real text and displayedText() one bullet per character; as
// on the platform, the first keystroke after editing begins again replaces the whole text,
// and the text is never copied out.
//
// Left view: shown according to leftViewMode; it is a subview placed at leftViewRect(),
// which subclasses may override (the platform's rule: x 0, centred vertically, the left
// view's own size). layoutLeftView() re-places it; it runs when the bounds, the left view,
// the mode or the editing state change.
//
// Input view: while editing, inputView (a picker, say) takes the keyboard's place and
// inputAccessoryView (a toolbar) sits above it; without an inputView the keyboard of
// keyboardType shows.

#include "kit/AttributedString.h"
#include "kit/Color.h"
#include "kit/Control.h"
#include "kit/Font.h"
#include "kit/TextAlignment.h"
#include "kit/TextInput.h"
#include "kit/TextRange.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class TextField;

// `standard` is the platform's default keyboard / return key.
enum class KeyboardType { standard, asciiCapable, numbersAndPunctuation, url, numberPad, phonePad, namePhonePad, emailAddress, decimalPad };
enum class ReturnKeyType { standard, go, next, search, send, done };
enum class TextBorderStyle { none, line, bezel, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

// Every question defaults to yes and every notice to nothing.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual bool shouldChangeCharacters(TextField&, TextRange, std::string_view) { return true; }
};

class TextField : public Control, public TextInput {
public:
    explicit TextField(Rect frame = {});

    const std::string& text() const { return editing().text(); }
    // The program's change: fires nothing.
    void setText(std::string text);
    // What is drawn: the text, or a bullet per character with secure entry.
    std::string displayedText() const;

    // Setting the placeholder replaces the attributed one with a plain one, and back.
    std::optional<std::string> placeholder() const;
    void setPlaceholder(std::optional<std::string> placeholder);
    const std::optional<AttributedString>& attributedPlaceholder() const { return m_attributedPlaceholder; }
    void setAttributedPlaceholder(std::optional<AttributedString> placeholder);

    const Font& font() const { return m_font; }
    void setFont(Font font);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);

    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    bool isSecureTextEntry() const { return m_secureTextEntry; }
    void setSecureTextEntry(bool secure);

    // Left view (a subview while set).
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    virtual Rect leftViewRect(Rect bounds) const;
    bool isLeftViewShown() const;
    void layoutLeftView();

    const std::shared_ptr<View>& inputView() const { return m_inputView; }
    void setInputView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& inputAccessoryView() const { return m_inputAccessoryView; }
    void setInputAccessoryView(std::shared_ptr<View> view);

    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    bool isEditing() const { return m_editing; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }

    // A person's input; see the file comment.
    bool tap();
    bool replaceText(std::string text);
    bool pressReturn();

    View& textInputView() override { return *this; }
    const View& textInputView() const override { return *this; }
    bool isEditingText() const override { return m_editing; }
    bool isSecureTextInput() const override { return m_secureTextEntry; }

    // A screen reader hears the text, never that of a secure field.
    std::string accessibilityValue() const override { return m_secureTextEntry ? std::string() : text(); }

protected:
    // Named by the placeholder unless the layout labels it.
    bool isAccessibilityElementByDefault() const override { return true; }
    std::string defaultAccessibilityLabel() const override { return placeholder().value_or(""); }
    AccessibilityTraits defaultAccessibilityTraits() const override
    {
        return isEnabled() ? AccessibilityTraits::none : AccessibilityTraits::notEnabled;
    }
    bool hasKeys() const override { return !m_inputView; }
    bool allowsTextChange(TextRange range, std::string_view replacement) override;
    void textChanged() override;
    void selectionChanged() override { setNeedsDisplay(); }
    TextRange keystrokeRange(TextRange selected) const override;

    void boundsDidChange() override;
    bool willBecomeFirstResponder() override;
    bool willResignFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    std::optional<AttributedString> m_attributedPlaceholder;
    Font m_font;
    Color m_textColor = Color::black();
    TextAlignment m_textAlignment = TextAlignment::natural;
    TextBorderStyle m_borderStyle = TextBorderStyle::none;
    KeyboardType m_keyboardType = KeyboardType::standard;
    ReturnKeyType m_returnKeyType = ReturnKeyType::standard;
    bool m_secureTextEntry = false;
    bool m_clearOnNextKeystroke = false;
    std::shared_ptr<View> m_leftView;
    TextFieldViewMode m_leftViewMode = TextFieldViewMode::never;
    std::shared_ptr<View> m_inputView;
    std::shared_ptr<View> m_inputAccessoryView;
    TextFieldDelegate* m_delegate = nullptr;
    bool m_editing = false;
};

}
