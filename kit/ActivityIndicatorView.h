#pragma once

// ActivityIndicatorView: the platform's busy spinner.
//
//   auto spinner = std::make_shared<kit::ActivityIndicatorView>(kit::Rect(0, 0, 50, 50));
//   spinner->setActivityIndicatorViewStyle(kit::ActivityIndicatorViewStyle::gray);
//   spinner->startAnimating();
//
// With hidesWhenStopped (the default) the view is hidden exactly while it is not turning;
// stopAnimating() therefore hides it. Without it, visibility is left as the program set it.

#include "kit/View.h"
#include "kit/Localization.h"

namespace kit {

enum class ActivityIndicatorViewStyle { whiteLarge, white, gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(Rect frame = {});

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);

    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    // The spinner's own size: 37 points for whiteLarge, 20 for the others.
    Size sizeThatFits(Size available) const override;

protected:
    // While it turns, a screen reader hears that the app is busy.
    bool isAccessibilityElementByDefault() const override { return m_animating; }
    std::string defaultAccessibilityLabel() const override { return localized("kit", "Busy"); }
    AccessibilityTraits defaultAccessibilityTraits() const override { return AccessibilityTraits::updatesFrequently; }

private:
    void updateHidden();

    ActivityIndicatorViewStyle m_style = ActivityIndicatorViewStyle::white;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
};

}
