#include "events/create/TextViewPlaceholder.h"

#include "kit/Color.h"
#include "kit/Label.h"
#include "base/Log.h"
#include "kit/TextAlignment.h"

#include <memory>

namespace {

// The delegate that a text view with a placeholder takes as its own; it has no state, the
// label is found on the view each time.
class PlaceholderDelegate : public kit::TextViewDelegate {
public:
    void textViewDidChange(kit::TextView& textView) override
    {
        if (kit::Label* label = placeholderLabel(textView))
            label->setHidden(!textView.text().empty());
    }
};

std::shared_ptr<kit::Label> makeLabel(const kit::TextView& textView, std::string text)
{
    auto label = std::make_shared<kit::Label>();
    label->setText(std::move(text));
    // The view's font before sizing, so that the label is as high as the text it stands for.
    label->setFont(textView.font());
    label->sizeToFit();
    label->setTextColor(kit::Color::lightGray());
    label->setTag(placeholderLabelTag);
    label->setTextAlignment(kit::TextAlignment::left);
    label->setHidden(!textView.text().empty());
    return label;
}

}

kit::Label* placeholderLabel(kit::TextView& textView)
{
    for (const auto& subview : textView.subviews()) {
        if (subview->tag() == placeholderLabelTag)
            if (auto* label = dynamic_cast<kit::Label*>(subview.get()))
                return label;
    }
    return nullptr;
}

std::optional<std::string> placeholder(kit::TextView& textView)
{
    if (kit::Label* label = placeholderLabel(textView))
        return label->text();
    return std::nullopt;
}

void setPlaceholder(kit::TextView& textView, std::string text)
{
    kit::Label* label = placeholderLabel(textView);
    if (!label) {
        addPlaceholder(textView, std::move(text));
        return;
    }
    label->setText(std::move(text));
    label->sizeToFit();
}

void addPlaceholder(kit::TextView& textView, std::string text)
{
    if (placeholderLabel(textView)) {
        setPlaceholder(textView, std::move(text));   // at most one label per view
        return;
    }
    base::log("text: \"" + textView.text() + "\"");
    if (!textView.text().empty())
        return;
    textView.addSubview(makeLabel(textView, std::move(text)));
    resizePlaceholder(textView);
    textView.addBoundsChangeHandler([](kit::TextView& view) { resizePlaceholder(view); });
    textView.retainDelegate(std::make_shared<PlaceholderDelegate>());
}

void resizePlaceholder(kit::TextView& textView)
{
    kit::Label* label = placeholderLabel(textView);
    if (!label)
        return;
    double padding = textView.textContainer().lineFragmentPadding;
    double y = textView.textContainerInset().top - 2;
    label->setFrame(kit::Rect(padding, y, textView.frame().width() - 2 * padding, label->frame().height()));
}
