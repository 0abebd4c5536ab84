#pragma once

// ScrollView: a view whose content is taller than itself, moved by a person's drag or
// wheel (the shell) and by the program. As on the phone platform, the content offset is
// the bounds' origin, so the subviews are laid out in content coordinates and drawn and
// hit where the offset puts them.
//
//   auto scroller = std::make_shared<kit::ScrollView>(root->bounds());
//   scroller->addSubview(form);
//   scroller->setContentSize({375, 900});
//   scroller->scrollTo({0, 200});            // clamped to 0 ... 900 - 667
//
// When a view inside it takes the keyboard, it scrolls the least that shows that view
// (revealDescendant), so that Tab and a tap never leave the person typing out of sight.

#include "kit/View.h"

namespace kit {

class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Moves the content, clamped to it; returns whether it moved.
    bool scrollTo(Point offset);
    // Scrolls the least that shows `rect` (content coordinates) whole, or its top.
    void scrollRectToVisible(Rect rect);

    void revealDescendant(View& descendant) override;

private:
    Point clamped(Point offset) const;

    Size m_contentSize;
};

}
