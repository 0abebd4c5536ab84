/*
 * Holds the look of a multi-line entry and links its editing to a delegate. Changes made by a
 * person arrive from TextInput through allowsTextChange and textChanged, while gaining and losing
 * the keyboard pass through the responder hooks; without a delegate each question is answered yes.
 * The delegate is a raw pointer, so it must outlive its use here unless retainDelegate shares its
 * ownership.
 */
#include "kit/TextView.h"

namespace kit {

TextView::TextView(Rect frame) : View(frame) {}

void TextView::setText(std::string text)
{
    // An equal text returns before the editing state is touched, so caret, selection and history
    // stay as they are.
    if (text == this->text())
        return;
    mutableEditing().setText(std::move(text));
    setNeedsDisplay();
}

void TextView::setFont(Font font)
{
    if (font == m_font)
        return;
    m_font = std::move(font);
    setNeedsDisplay();
}

void TextView::setTextColor(Color color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    if (alignment == m_textAlignment)
        return;
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(EdgeInsets inset)
{
    if (inset == m_textContainerInset)
        return;
    m_textContainerInset = inset;
    setNeedsDisplay();
}

void TextView::setDelegate(TextViewDelegate* delegate)
{
    m_delegate = delegate;
    // Setting the retained delegate again keeps its ownership; dropping it here would leave
    // m_delegate dangling.
    if (m_retainedDelegate.get() != delegate)
        m_retainedDelegate.reset();
}

void TextView::retainDelegate(std::shared_ptr<TextViewDelegate> delegate)
{
    // The pointer is read before the move, which leaves the parameter null.
    m_delegate = delegate.get();
    m_retainedDelegate = std::move(delegate);
}

void TextView::addBoundsChangeHandler(BoundsChangeHandler handler)
{
    m_boundsChangeHandlers.push_back(std::move(handler));
}

bool TextView::tap()
{
    if (!m_editable || !acceptsTouches())
        return false;
    return becomeFirstResponder();
}

bool TextView::allowsTextChange(TextRange range, std::string_view replacement)
{
    return !m_delegate || m_delegate->shouldChangeText(*this, range, replacement);
}

void TextView::textChanged()
{
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->textViewDidChange(*this);
}

void TextView::boundsDidChange()
{
    // A handler may add another: iterate by index over the handlers present now.
    std::size_t count = m_boundsChangeHandlers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The handler is copied because adding another while it runs may reallocate the vector and
        // destroy the function being called. One added now first runs at the next bounds change.
        BoundsChangeHandler handler = m_boundsChangeHandlers[i];
        handler(*this);
    }
}

bool TextView::willBecomeFirstResponder()
{
    return m_delegate ? m_delegate->textViewShouldBeginEditing(*this) : true;
}

bool TextView::willResignFirstResponder()
{
    return m_delegate ? m_delegate->textViewShouldEndEditing(*this) : true;
}

void TextView::didBecomeFirstResponder()
{
    // The caret is set before the delegate hears of it, so a delegate that moves the caret has the
    // last word.
    mutableEditing().placeCaret(text().size(), Selecting::no);
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder()
{
    if (m_delegate)
        m_delegate->textViewDidEndEditing(*this);
}

}
