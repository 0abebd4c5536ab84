/*
 * Adds a text field's looks, left view and editing session to the shared text state. The program's
 * setText changes the text without asking the delegate or sending events, while textChanged
 * reports an edit as editingChanged. The first responder hooks open and close the session by
 * switching m_editing, which the left view, replaceText and pressReturn depend on.
 */
#include "kit/TextField.h"

#include "kit/detail/Utf8.h"

namespace kit {

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(std::string text)
{
    // Setting the same text again leaves the caret and undo history alone, which a real change
    // would reset.
    if (text == this->text())
        return;
    mutableEditing().setText(std::move(text));
    setNeedsDisplay();
}

std::string TextField::displayedText() const
{
    if (!m_secureTextEntry)
        return text();
    std::string bullets;
    // Counts code points, not bytes, so a two-byte letter shows one bullet.
    for (std::size_t i = 0; i < detail::codePointCount(text()); ++i)
        bullets += "\u2022";
    return bullets;
}

std::optional<std::string> TextField::placeholder() const
{
    if (!m_attributedPlaceholder)
        return std::nullopt;
    return m_attributedPlaceholder->string;
}

void TextField::setPlaceholder(std::optional<std::string> placeholder)
{
    // Plain and attributed placeholders share one store, so setting either replaces the other.
    if (placeholder)
        setAttributedPlaceholder(AttributedString{std::move(*placeholder), std::nullopt});
    else
        setAttributedPlaceholder(std::nullopt);
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder)
{
    if (placeholder == m_attributedPlaceholder)
        return;
    m_attributedPlaceholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(Font font)
{
    if (font == m_font)
        return;
    m_font = std::move(font);
    setNeedsDisplay();
}

void TextField::setTextColor(Color color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    if (alignment == m_textAlignment)
        return;
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure)
{
    if (secure == m_secureTextEntry)
        return;
    m_secureTextEntry = secure;
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    // Returning early also keeps a view that is set again from being taken out and re-added.
    if (view == m_leftView)
        return;
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    if (m_leftView)
        addSubview(m_leftView);
    layoutLeftView();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    if (mode == m_leftViewMode)
        return;
    m_leftViewMode = mode;
    layoutLeftView();
}

Rect TextField::leftViewRect(Rect bounds) const
{
    if (!m_leftView)
        return {};
    Size size = m_leftView->frame().size;
    // The view keeps its own size at the left edge, centred vertically: 20 high in a field 30 high
    // gives an offset of 5.
    return Rect(bounds.x(), bounds.y() + (bounds.height() - size.height) / 2, size.width, size.height);
}

bool TextField::isLeftViewShown() const
{
    if (!m_leftView)
        return false;
    switch (m_leftViewMode) {
    case TextFieldViewMode::never:
        return false;
    case TextFieldViewMode::always:
        return true;
    case TextFieldViewMode::whileEditing:
        return m_editing;
    case TextFieldViewMode::unlessEditing:
        return !m_editing;
    }
    return false;
}

void TextField::layoutLeftView()
{
    if (!m_leftView)
        return;
    // A left view that shouldn't show is hidden but stays a subview, so a mode or editing change
    // can bring it back.
    m_leftView->setFrame(leftViewRect(bounds()));
    m_leftView->setHidden(!isLeftViewShown());
}

void TextField::setInputView(std::shared_ptr<View> view)
{
    if (view == m_inputView)
        return;
    m_inputView = std::move(view);
    setNeedsDisplay();
}

void TextField::setInputAccessoryView(std::shared_ptr<View> view)
{
    if (view == m_inputAccessoryView)
        return;
    m_inputAccessoryView = std::move(view);
    setNeedsDisplay();
}

bool TextField::tap()
{
    // A disabled field, or one that takes no touches, never asks to become first responder.
    if (!isEnabled() || !acceptsTouches())
        return false;
    return becomeFirstResponder();
}

TextRange TextField::keystrokeRange(TextRange selected) const
{
    // The first keystroke in a secure field that already had text when editing began replaces all
    // of it: with "abc" the range is 0 to 3, whatever is selected.
    if (m_secureTextEntry && m_clearOnNextKeystroke)
        return {0, text().size()};
    return selected;
}

bool TextField::replaceText(std::string text)
{
    if (!m_editing)
        return false;
    // Goes through applyChange as a change of the whole text, rather than through setText, which
    // would drop the undo history.
    applyChange({0, this->text().size()}, text);
    return true;
}

bool TextField::pressReturn()
{
    if (!m_editing)
        return false;
    // Without a delegate, return is accepted. A refusal stops here, with no event sent and the
    // field still editing.
    bool accepted = m_delegate ? m_delegate->textFieldShouldReturn(*this) : true;
    if (!accepted)
        return false;
    // The platform dismisses the keyboard on return only for fields wired to this event.
    bool listened = hasActions(ControlEvent::editingDidEndOnExit);
    // Whether anyone listens was read beforehand, so an action that alters the registrations
    // doesn't affect the choice below.
    sendActions(ControlEvent::editingDidEndOnExit);
    if (listened)
        resignFirstResponder();
    // True means return was accepted, not that editing ended.
    return true;
}

bool TextField::allowsTextChange(TextRange range, std::string_view replacement)
{
    return !m_delegate || m_delegate->shouldChangeCharacters(*this, range, replacement);
}

void TextField::textChanged()
{
    // Once the text has changed, later keystrokes in a secure field edit at the selection again.
    m_clearOnNextKeystroke = false;
    setNeedsDisplay();
    sendActions(ControlEvent::editingChanged);
}

void TextField::boundsDidChange() { layoutLeftView(); }

bool TextField::willBecomeFirstResponder()
{
    return m_delegate ? m_delegate->textFieldShouldBeginEditing(*this) : true;
}

bool TextField::willResignFirstResponder()
{
    return m_delegate ? m_delegate->textFieldShouldEndEditing(*this) : true;
}

void TextField::didBecomeFirstResponder()
{
    // Set before layoutLeftView, which reads it for the whileEditing and unlessEditing modes, and
    // before the delegate and listeners hear of the new session.
    m_editing = true;
    // An empty field has nothing to clear, so the flag stays off.
    m_clearOnNextKeystroke = !text().empty();
    mutableEditing().placeCaret(text().size(), Selecting::no);
    layoutLeftView();
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::editingDidBegin);
}

void TextField::didResignFirstResponder()
{
    // Same order as at the start: state first, then the left view, the delegate and last the
    // event.
    m_editing = false;
    layoutLeftView();
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::editingDidEnd);
}

}
