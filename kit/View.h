#pragma once

// View: a rectangle on screen with subviews, the base of every visible element.
//
// A view owns its subviews (shared pointers in the tree); a subview points back to its
// superview without owning it. Controllers refer to the elements of their layout through
// weak or plain pointers and never own them.
//
//   auto field = std::make_shared<kit::TextField>(kit::Rect(20, 100, 335, 40));
//   root->addSubview(field);
//
// Every change that alters what is drawn calls setNeedsDisplay(), which tells the view
// observer (the shell's renderer) so that it can redraw; the headless kit needs none.
//
// Responders: a view that can take the keyboard (a text field) overrides
// canBecomeFirstResponder(). There is one first responder in the process, as there is one
// keyboard on a phone.
//
// Accessibility: what a screen reader says of a view, as the phone platform has it. An
// accessibility element is one stop of the reader; a view that is none (a plain
// container) lets the reader through to the elements inside it. The label names the
// element, the hint says what acting on it does, the value is what it holds now (a
// field's text), the traits say what it is beyond its kind. Each kind of view answers
// them itself (a label its text, a button its title, a field its placeholder and text,
// a cell what its labels say); a layout sets a label where the visible text is not
// enough (a picture) and the setters override the kind's answers.
//
//   photo->setAccessibilityLabel("Event photo");
//   field->setAccessibilityTraits(kit::AccessibilityTraits::button);

#include "kit/AccessibilityTraits.h"
#include "kit/Color.h"
#include "kit/Geometry.h"
#include "kit/Layer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class GestureRecognizer;
class View;

// Told of every change to a view or its list of subviews. The shell's renderer is one.
class ViewObserver {
public:
    virtual ~ViewObserver() = default;
    virtual void viewChanged(View& view) = 0;
    virtual void subviewsChanged(View& view) = 0;
};

class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. The frame is in the superview's coordinates; the bounds in the view's own,
    // with the same size. Changing the size calls boundsDidChange().
    Rect frame() const { return m_frame; }
    void setFrame(Rect frame);
    Rect bounds() const { return m_bounds; }
    void setBounds(Rect bounds);
    Point center() const { return m_frame.center(); }
    void setCenter(Point center);

    // The tree.
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<View> view);
    // At `index` of the subviews (drawn before those after it); past the end: last.
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void removeFromSuperview();
    bool isDescendantOf(const View& ancestor) const;
    // The topmost ancestor (the view itself when it has no superview).
    View& rootView();

    // This view or the first descendant (depth first) with `tag`; null when none.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    View* viewWithTag(int tag);

    // A name that tests and the shell use to find an element ("loginButton").
    const std::string& accessibilityIdentifier() const { return m_accessibilityIdentifier; }
    void setAccessibilityIdentifier(std::string identifier) { m_accessibilityIdentifier = std::move(identifier); }
    View* viewWithIdentifier(const std::string& identifier);

    // Accessibility (see the file comment). A setter's value wins over the kind's own
    // answer; a label set to none gives the kind's answer back.
    bool isAccessibilityElement() const { return m_isAccessibilityElement.value_or(isAccessibilityElementByDefault()); }
    void setIsAccessibilityElement(bool isElement);
    std::string accessibilityLabel() const;
    void setAccessibilityLabel(std::optional<std::string> label);
    const std::string& accessibilityHint() const { return m_accessibilityHint; }
    void setAccessibilityHint(std::string hint);
    AccessibilityTraits accessibilityTraits() const { return m_accessibilityTraits.value_or(defaultAccessibilityTraits()); }
    void setAccessibilityTraits(AccessibilityTraits traits);
    // What the element holds now; empty for most kinds.
    virtual std::string accessibilityValue() const { return {}; }

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // Shown on screen: neither this view nor any ancestor is hidden.
    bool isVisible() const;

    std::optional<Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);

    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    // Reachable by a person's touch: visible, and interaction enabled here and above.
    bool acceptsTouches() const;

    Layer& layer() { return m_layer; }
    const Layer& layer() const { return m_layer; }

    // Gesture recognisers attached to this view, in the order added. Adding one that is on
    // another view moves it here (a recogniser has one view at a time).
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Responders.
    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    static View* firstResponder();
    // Told when `descendant`, a view inside this one, became the first responder: a view
    // that scrolls its content (ScrollView) brings it into sight.
    virtual void revealDescendant(View& /*descendant*/) {}
    // Makes the first responder give up the keyboard when it is this view or inside it.
    // With `force` it resigns even when it would rather not. Returns whether it resigned.
    bool endEditing(bool force);

    // The size that fits the content; views with content (labels, toolbars) override it.
    virtual Size sizeThatFits(Size available) const;
    void sizeToFit();

    // Redraw notification; see the file comment.
    void setNeedsDisplay();
    static void setObserver(ViewObserver* observer);

protected:
    virtual void boundsDidChange() {}
    // Each kind's own accessibility answers.
    virtual bool isAccessibilityElementByDefault() const { return false; }
    virtual std::string defaultAccessibilityLabel() const { return {}; }
    virtual AccessibilityTraits defaultAccessibilityTraits() const { return AccessibilityTraits::none; }
    // Hooks for responders: return false to refuse.
    virtual bool willBecomeFirstResponder() { return true; }
    virtual bool willResignFirstResponder() { return true; }
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    void notifySubviewsChanged();

    Rect m_frame;
    Rect m_bounds;
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    int m_tag = 0;
    std::string m_accessibilityIdentifier;
    std::optional<bool> m_isAccessibilityElement;
    std::optional<std::string> m_accessibilityLabel;
    std::string m_accessibilityHint;
    std::optional<AccessibilityTraits> m_accessibilityTraits;
    bool m_hidden = false;
    std::optional<Color> m_backgroundColor;
    bool m_userInteractionEnabled = true;
    Layer m_layer;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
};

}
