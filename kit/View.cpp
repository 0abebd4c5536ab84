/*
 * Keeps a tree of views: parents own their children through shared pointers, and children point
 * back with a raw pointer that is cleared when either side lets go. Setters return early when the
 * value is unchanged; otherwise they store it and report through setNeedsDisplay to the one
 * observer, while changes to the tree go through notifySubviewsChanged. One global pointer names
 * the view that has the keyboard, and becoming, resigning, removal and destruction all keep it
 * current. Frame and bounds are kept at the same size, whichever of them is set.
 */
#include "kit/View.h"

#include "kit/GestureRecognizer.h"

#include <algorithm>

namespace kit {

namespace {

ViewObserver* g_observer = nullptr;
// The one keyboard's owner. Not owning: a view that dies while first responder clears it.
View* g_firstResponder = nullptr;

}

View::View(Rect frame)
    : m_frame(frame)
    , m_bounds(0, 0, frame.width(), frame.height())
    , m_layer(Rect(0, 0, frame.width(), frame.height()))
{
}

// Subviews and recognisers are shared, so others may keep them alive after this view; their
// back-pointers must be cleared or they would dangle. The keyboard is dropped without calling any
// resign hook.
View::~View()
{
    if (g_firstResponder == this)
        g_firstResponder = nullptr;
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
    for (auto& recognizer : m_gestureRecognizers) {
        // A recogniser is let go only if it still names this view.
        if (recognizer->m_view == this)
            recognizer->m_view = nullptr;
    }
}

void View::setFrame(Rect frame)
{
    if (frame == m_frame)
        return;
    bool resized = frame.size != m_frame.size;
    m_frame = frame;
    // Moving alone leaves the bounds untouched and does not call boundsDidChange. On a resize the
    // bounds keep their origin and only take the new size.
    if (resized) {
        m_bounds.size = frame.size;
        m_layer.setFrame(Rect(0, 0, frame.width(), frame.height()));
        boundsDidChange();
    }
    setNeedsDisplay();
}

// Resizing through the bounds keeps the centre in place. With a frame at (10, 10) sized 100 x 50,
// the centre is (60, 35); new bounds of 60 x 30 put the frame at (30, 20). Unlike setFrame, a
// change of the bounds' origin alone also calls boundsDidChange.
void View::setBounds(Rect bounds)
{
    if (bounds == m_bounds)
        return;
    bool resized = bounds.size != m_bounds.size;
    m_bounds = bounds;
    if (resized) {
        // Read before the size is overwritten, since the centre is derived from it.
        Point oldCenter = m_frame.center();
        m_frame.size = bounds.size;
        m_frame.origin = {oldCenter.x - bounds.width() / 2, oldCenter.y - bounds.height() / 2};
        m_layer.setFrame(Rect(0, 0, bounds.width(), bounds.height()));
    }
    boundsDidChange();
    setNeedsDisplay();
}

void View::setCenter(Point center)
{
    setFrame(Rect({center.x - m_frame.width() / 2, center.y - m_frame.height() / 2}, m_frame.size));
}

void View::addSubview(std::shared_ptr<View> view)
{
    if (!view || view.get() == this)
        return;
    // Detaching first keeps a view under one parent at most. Adding a view that is already a child
    // here moves it to the end, and the observer hears of both the removal and the insertion.
    view->removeFromSuperview();
    view->m_superview = this;
    m_subviews.push_back(std::move(view));
    notifySubviewsChanged();
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index)
{
    if (!view || view.get() == this)
        return;
    view->removeFromSuperview();
    view->m_superview = this;
    // The index is clamped after the detaching above, so it counts without the view itself. Moving
    // the first of three children to index 3 finds two left and appends it.
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(std::min(index, m_subviews.size())), std::move(view));
    notifySubviewsChanged();
}

void View::removeFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    // The keyboard is given up while the view is still attached, so the resign hooks can still
    // reach its parents.
    if (g_firstResponder && (g_firstResponder == this || g_firstResponder->isDescendantOf(*this)))
        g_firstResponder->resignFirstResponder();
    auto self = shared_from_this();   // keep alive until we are done
    m_superview = nullptr;
    std::erase_if(parent->m_subviews, [this](const auto& child) { return child.get() == this; });
    parent->notifySubviewsChanged();
}

// Strict: a view is not its own descendant, so callers that mean "this or below" also compare the
// pointers.
bool View::isDescendantOf(const View& ancestor) const
{
    for (const View* view = m_superview; view; view = view->m_superview) {
        if (view == &ancestor)
            return true;
    }
    return false;
}

View& View::rootView()
{
    View* view = this;
    while (view->m_superview)
        view = view->m_superview;
    return *view;
}

// Depth first, starting with this view: a match deep in an earlier subview wins over a later
// direct child.
View* View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (auto& subview : m_subviews) {
        if (View* found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

View* View::viewWithIdentifier(const std::string& identifier)
{
    if (m_accessibilityIdentifier == identifier)
        return this;
    for (auto& subview : m_subviews) {
        if (View* found = subview->viewWithIdentifier(identifier))
            return found;
    }
    return nullptr;
}

void View::setIsAccessibilityElement(bool isElement)
{
    if (m_isAccessibilityElement == isElement)
        return;
    m_isAccessibilityElement = isElement;
    setNeedsDisplay();
}

std::string View::accessibilityLabel() const
{
    // A label that was set wins even when it is empty; only an unset one falls back to the
    // default.
    return m_accessibilityLabel ? *m_accessibilityLabel : defaultAccessibilityLabel();
}

void View::setAccessibilityLabel(std::optional<std::string> label)
{
    if (label == m_accessibilityLabel)
        return;
    m_accessibilityLabel = std::move(label);
    setNeedsDisplay();
}

void View::setAccessibilityHint(std::string hint)
{
    if (hint == m_accessibilityHint)
        return;
    m_accessibilityHint = std::move(hint);
    setNeedsDisplay();
}

void View::setAccessibilityTraits(AccessibilityTraits traits)
{
    if (m_accessibilityTraits == traits)
        return;
    m_accessibilityTraits = traits;
    setNeedsDisplay();
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    setNeedsDisplay();
}

// One hidden ancestor is enough to hide the view. Being attached to a window is not checked.
bool View::isVisible() const
{
    for (const View* view = this; view; view = view->m_superview) {
        if (view->m_hidden)
            return false;
    }
    return true;
}

// Stricter than isVisible: interaction switched off on any ancestor also blocks the whole subtree.
bool View::acceptsTouches() const
{
    for (const View* view = this; view; view = view->m_superview) {
        if (view->m_hidden || !view->m_userInteractionEnabled)
            return false;
    }
    return true;
}

void View::setBackgroundColor(std::optional<Color> color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    setNeedsDisplay();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer || recognizer->m_view == this)
        return;
    // A recogniser belongs to one view at a time, so it leaves its former view before joining this
    // one.
    if (recognizer->m_view)
        recognizer->m_view->removeGestureRecognizer(*recognizer);
    recognizer->m_view = this;
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer)
{
    auto keep = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
        [&](const auto& r) { return r.get() == &recognizer; });
    if (keep == m_gestureRecognizers.end())
        return;
    auto removed = *keep;   // alive until its back-pointer is cleared
    m_gestureRecognizers.erase(keep);
    removed->m_view = nullptr;
}

bool View::becomeFirstResponder()
{
    if (g_firstResponder == this)
        return true;
    // The new view is asked before the old one resigns, so a refusal here leaves the current
    // editing undisturbed. The old view may refuse too, and then keeps the keyboard.
    if (!canBecomeFirstResponder() || !willBecomeFirstResponder())
        return false;
    if (g_firstResponder && !g_firstResponder->resignFirstResponder())
        return false;
    g_firstResponder = this;
    didBecomeFirstResponder();
    // Goes from the nearest parent up to the root, giving each one the chance to bring this view
    // into sight.
    for (View* above = superview(); above; above = above->superview())
        above->revealDescendant(*this);
    setNeedsDisplay();
    return true;
}

// True means this view does not have the keyboard afterwards, so it is also the answer when it
// never had it.
bool View::resignFirstResponder()
{
    if (g_firstResponder != this)
        return true;
    if (!willResignFirstResponder())
        return false;
    // Cleared before the hook runs, so isFirstResponder is already false inside
    // didResignFirstResponder.
    g_firstResponder = nullptr;
    didResignFirstResponder();
    setNeedsDisplay();
    return true;
}

bool View::isFirstResponder() const { return g_firstResponder == this; }

View* View::firstResponder() { return g_firstResponder; }

// Acts only when the keyboard's owner is this view or lies below it; otherwise returns false and
// changes nothing. With force, a refusal to resign is overruled, but didResignFirstResponder still
// runs.
bool View::endEditing(bool force)
{
    View* responder = g_firstResponder;
    if (!responder || (responder != this && !responder->isDescendantOf(*this)))
        return false;
    if (responder->resignFirstResponder())
        return true;
    if (!force)
        return false;
    g_firstResponder = nullptr;
    responder->didResignFirstResponder();
    responder->setNeedsDisplay();
    return true;
}

// By default the present size fits, so sizeToFit changes nothing unless a subclass overrides this.
Size View::sizeThatFits(Size) const { return m_bounds.size; }

void View::sizeToFit()
{
    Size fitting = sizeThatFits(m_bounds.size);
    setFrame(Rect(m_frame.origin, fitting));
}

// Draws nothing itself; without an observer the change goes unreported.
void View::setNeedsDisplay()
{
    if (g_observer)
        g_observer->viewChanged(*this);
}

void View::notifySubviewsChanged()
{
    if (g_observer)
        g_observer->subviewsChanged(*this);
}

// The observer is shared by all views and not owned: it must be reset to null before it is
// destroyed.
void View::setObserver(ViewObserver* observer) { g_observer = observer; }

}
