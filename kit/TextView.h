#pragma once

// TextView: a multi-line editable text.
//
//   description->setTextContainerInset({8, 0, 8, 0});
//   description->textContainer().lineFragmentPadding = 5;
//   description->setDelegate(this);                 // held weakly
//
// The text is laid out inside the bounds inset by textContainerInset (platform default
// top 8, left 0, bottom 8, right 0), and each line is further indented on both sides by
// the text container's lineFragmentPadding (default 5).
//
// A person's input (user driver, shell): tap() starts editing when the view is editable
// and reachable, with the caret after the text; the editing of kit::TextInput (typing,
// erasing, caret and selection, cut, copy, paste, undo) asks every change of
// shouldChangeText and follows it with textViewDidChange. Programmatic setText() fires
// nothing.
//
// Extensions (a placeholder label, say) may add subviews and find them with viewWithTag,
// replace the delegate, keep a delegate alive with retainDelegate(), and follow size
// changes with addBoundsChangeHandler().

#include "kit/Color.h"
#include "kit/Font.h"
#include "kit/Geometry.h"
#include "kit/TextAlignment.h"
#include "kit/TextField.h"
#include "kit/TextInput.h"
#include "kit/View.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class TextView;

// Every question defaults to yes and every notice to nothing.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool shouldChangeText(TextView&, TextRange, std::string_view) { return true; }
    virtual void textViewDidChange(TextView&) {}
    // Asked before the view gives up the keyboard (unless by force); false keeps it.
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
};

class TextView : public View, public TextInput {
public:
    struct TextContainer {
        double lineFragmentPadding = 5;
    };
    using BoundsChangeHandler = std::function<void(TextView&)>;

    explicit TextView(Rect frame = {});

    const std::string& text() const { return editing().text(); }
    void setText(std::string text);

    const Font& font() const { return m_font; }
    void setFont(Font font);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);

    EdgeInsets textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(EdgeInsets inset);
    TextContainer& textContainer() { return m_textContainer; }
    const TextContainer& textContainer() const { return m_textContainer; }

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    // Held weakly. retainDelegate() sets the delegate and also keeps it alive as long as
    // the view (for delegates that belong to the view itself); setDelegate() drops that.
    TextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextViewDelegate* delegate);
    void retainDelegate(std::shared_ptr<TextViewDelegate> delegate);

    // Runs after every change of the bounds, in the order added.
    void addBoundsChangeHandler(BoundsChangeHandler handler);

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override { return m_editable; }

    // A person's input; see the file comment.
    bool tap();

    View& textInputView() override { return *this; }
    const View& textInputView() const override { return *this; }
    bool isEditingText() const override { return isEditing(); }
    bool isMultiLineTextInput() const override { return true; }

    std::string accessibilityValue() const override { return text(); }

protected:
    // Named by its layout's label.
    bool isAccessibilityElementByDefault() const override { return true; }
    bool allowsTextChange(TextRange range, std::string_view replacement) override;
    void textChanged() override;
    void selectionChanged() override { setNeedsDisplay(); }
    void boundsDidChange() override;
    bool willBecomeFirstResponder() override;
    bool willResignFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    Font m_font = Font::systemFont(12);
    Color m_textColor = Color::black();
    TextAlignment m_textAlignment = TextAlignment::natural;
    EdgeInsets m_textContainerInset{8, 0, 8, 0};
    TextContainer m_textContainer;
    bool m_editable = true;
    TextViewDelegate* m_delegate = nullptr;
    std::shared_ptr<TextViewDelegate> m_retainedDelegate;
    std::vector<BoundsChangeHandler> m_boundsChangeHandlers;
};

}
