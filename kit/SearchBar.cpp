#include "kit/SearchBar.h"

#include "kit/detail/Utf8.h"

namespace kit {

SearchBar::SearchBar(Rect frame) : View(frame) {}

void SearchBar::setText(std::string text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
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

bool SearchBar::typeText(std::string_view text)
{
    if (!isEditing())
        return false;
    detail::typeEachCodePoint(text, [this] { return isEditing(); },
                              [this](const std::string& character) { changeText(m_text + character); });
    return true;
}

bool SearchBar::deleteBackward()
{
    if (!isEditing())
        return false;
    if (!m_text.empty())
        changeText(m_text.substr(0, detail::lastCodePointOffset(m_text)));
    return true;
}

bool SearchBar::clearByPerson()
{
    if (!acceptsTouches())
        return false;
    if (!m_text.empty())
        changeText("");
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

void SearchBar::changeText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
    if (m_delegate)
        m_delegate->textDidChange(*this, m_text);
}

void SearchBar::didBecomeFirstResponder()
{
    if (m_delegate)
        m_delegate->textDidBeginEditing(*this);
}

void SearchBar::didResignFirstResponder()
{
    if (m_delegate)
        m_delegate->textDidEndEditing(*this);
}

}
