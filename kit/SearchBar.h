#pragma once

// SearchBar: a text field for a search, with a delegate told of every change.
//
//   searchBar->setDelegate(this);          // held weakly
//
// A person's input (user driver, shell): tap() takes the keyboard, with the caret after
// the text; the editing of kit::TextInput (typing, erasing, caret and selection, cut,
// copy, paste, undo) follows each change with textDidChange and the whole new text;
// clearByPerson() (the clear button) empties the text and tells textDidChange once;
// pressSearch() tells searchButtonClicked. Programmatic setText() tells nothing.

#include "kit/TextInput.h"
#include "kit/View.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual void textDidChange(SearchBar&, const std::string& /*text*/) {}
    virtual void searchButtonClicked(SearchBar&) {}
    virtual void textDidBeginEditing(SearchBar&) {}
    virtual void textDidEndEditing(SearchBar&) {}
};

class SearchBar : public View, public TextInput {
public:
    // The platform's bar is 56 points high, as wide as the phone.
    explicit SearchBar(Rect frame = Rect(0, 0, 375, 56));

    const std::string& text() const { return editing().text(); }
    void setText(std::string text);

    const std::optional<std::string>& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::optional<std::string> placeholder);

    SearchBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(SearchBarDelegate* delegate) { m_delegate = delegate; }

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override { return true; }

    // A person's input; each refuses (false) unless the bar is editing (tap() unless it can
    // be touched).
    bool tap();
    bool clearByPerson();
    bool pressSearch();

    View& textInputView() override { return *this; }
    const View& textInputView() const override { return *this; }
    bool isEditingText() const override { return isEditing(); }

    std::string accessibilityValue() const override { return text(); }

protected:
    // Named by the placeholder unless the layout labels it.
    bool isAccessibilityElementByDefault() const override { return true; }
    std::string defaultAccessibilityLabel() const override { return m_placeholder.value_or(""); }
    AccessibilityTraits defaultAccessibilityTraits() const override { return AccessibilityTraits::searchField; }
    bool allowsTextChange(TextRange, std::string_view) override { return true; }
    void textChanged() override;
    void selectionChanged() override { setNeedsDisplay(); }
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    std::optional<std::string> m_placeholder;
    SearchBarDelegate* m_delegate = nullptr;
};

}
