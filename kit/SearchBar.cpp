/*
 * Turns a person's input and the hooks of the text editing base into redraws and delegate calls.
 * The text lives in the editing state, not in a field here: setText() writes to it directly, while
 * clearByPerson() goes through applyChange().
 */
#include "kit/SearchBar.h"

namespace kit {

SearchBar::SearchBar(Rect frame) : View(frame) {}

void SearchBar::setText(std::string text)
{
    if (text == this->text())
        return;
    mutableEditing().setText(std::move(text));
    setNeedsDisplay();
}

void SearchBar::setPlaceholder(std::optional<std::string> placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

bool SearchBar::tap()
{
    if (!acceptsTouches())
        return false;
    return becomeFirstResponder();
}

bool SearchBar::clearByPerson()
{
    if (!acceptsTouches())
        return false;
    // An already empty bar still accepts the press, but no change is applied.
    if (!text().empty())
        applyChange({0, text().size()}, "");
    return true;
}

bool SearchBar::pressSearch()
{
    if (!isEditing())
        return false;
    if (m_delegate)
        m_delegate->searchButtonClicked(*this);
    return true;
}

void SearchBar::textChanged()
{
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->textDidChange(*this, text());
}

void SearchBar::didBecomeFirstResponder()
{
    // The caret is placed before the delegate hears that editing began.
    mutableEditing().placeCaret(text().size(), Selecting::no);
    if (m_delegate)
        m_delegate->textDidBeginEditing(*this);
}

void SearchBar::didResignFirstResponder()
{
    if (m_delegate)
        m_delegate->textDidEndEditing(*this);
}

}
