/*
 * Works out the places on the screen where the keyboard can be and moves between them. stops()
 * gathers them afresh from the bar and the view tree, or from the alert alone while one shows.
 * move() and moveTo() choose from that list and hand the choice to take(), which starts editing a
 * field or stores a ring. press() finds the ringed stop again through ringed() and same(), so the
 * pointers it gives the user driver come from a list just built.
 */
#include "shell/KeyboardFocus.h"

#include "shell/AlertPanel.h"
#include "shell/HitTester.h"
#include "shell/NavigationBar.h"
#include "shell/QtConversions.h"
#include "shell/Scene.h"

#include "kit/Button.h"
#include "kit/Switch.h"
#include "kit/ViewController.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// `view`'s bounds on the screen, through its topmost ancestor.
QRectF onScreen(const kit::View& view)
{
    const kit::View* top = &view;
    while (top->superview())
        top = top->superview();
    // This is the top view's origin in `view`'s coordinates. For a view at (20, 100) on the screen
    // with bounds y 50, it is (-20, -50), so the screen y is 50 + 50 = 100.
    kit::Point inside = HitTester::convert({0, 0}, *top, view);
    return {view.bounds().x() - inside.x, view.bounds().y() - inside.y, view.frame().width(), view.frame().height()};
}

void collectViews(kit::View& root, const kit::UserDriver& driver, std::vector<KeyboardFocus::Stop>& stops)
{
    if (root.isHidden())
        return;
    auto* entry = dynamic_cast<kit::TextInput*>(&root);
    auto* control = dynamic_cast<kit::Control*>(&root);
    bool pressable = dynamic_cast<kit::Button*>(&root) || dynamic_cast<kit::Switch*>(&root);
    // A field that opens something when touched is pressed like a button, not typed into.
    bool opensWhenTouched = control && kit::has(root.accessibilityTraits(), kit::AccessibilityTraits::button);
    if (entry || pressable) {
        if (driver.canTouch(root) && (!control || control->isEnabled()) && (!entry || root.canBecomeFirstResponder())) {
            KeyboardFocus::Stop stop;
            // At most one of the two is set: take() begins editing whenever `entry` is set, so a
            // field that is to be pressed must carry only `control`.
            stop.entry = opensWhenTouched ? nullptr : entry;
            stop.control = stop.entry ? nullptr : control;
            stop.frame = onScreen(root);
            stops.push_back(stop);
        }
        // Returns even when no stop was added, so the subviews of a field, button or switch never
        // become stops themselves.
        return;
    }
    for (const auto& subview : root.subviews())
        collectViews(*subview, driver, stops);
}

void collectBar(kit::NavigationController& navigation, std::vector<KeyboardFocus::Stop>& stops)
{
    kit::NavigationBarState state = navigation.navigationBar();
    if (state.hidden)
        return;
    QPointF origin = onScreen(navigation.view()).topLeft();
    NavigationBar bar(state);
    for (const NavigationBar::Item& item : bar.items()) {
        // The back button has a null item, so it passes this test and is marked by `backOf` below.
        if (item.item && !item.item->isEnabled())
            continue;
        KeyboardFocus::Stop stop;
        stop.barItem = item.item;
        stop.backOf = item.item ? nullptr : &navigation;
        stop.frame = item.frame.translated(origin);
        stops.push_back(stop);
    }
}

bool readsBefore(const KeyboardFocus::Stop& a, const KeyboardFocus::Stop& b)
{
    // Two tops up to 4 points apart compare as one row: with tops 100 and 103 and lefts 200 and
    // 20, the second stop reads first.
    if (std::abs(a.frame.top() - b.frame.top()) > 4)
        return a.frame.top() < b.frame.top();
    return a.frame.left() < b.frame.left();
}

}

std::vector<KeyboardFocus::Stop> KeyboardFocus::stops(Scene& scene, kit::UserDriver& driver)
{
    std::vector<Stop> found;
    if (kit::AlertController* alert = scene.topAlert()) {
        collectViews(alert->view(), driver, found);
        // Sorted before the actions are added, so those follow the fields in the panel's own
        // order, wherever their frames lie.
        std::stable_sort(found.begin(), found.end(), readsBefore);
        AlertPanel panel(*alert);
        for (const AlertPanel::Button& button : panel.buttons()) {
            if (!button.enabled)
                continue;
            Stop stop;
            stop.alert = alert;
            stop.actionTitle = button.title;
            stop.frame = button.frame;
            found.push_back(stop);
        }
        return found;
    }
    if (kit::NavigationController* navigation = driver.visibleNavigationController())
        collectBar(*navigation, found);
    if (kit::ViewController* screen = driver.visibleScreen())
        collectViews(screen->view(), driver, found);
    std::stable_sort(found.begin(), found.end(), readsBefore);
    return found;
}

bool KeyboardFocus::same(const Ring& ring, const Stop& stop)
{
    // A destroyed control locks to null, which cannot equal the stop's pointer, even if a new
    // control reuses the address. A stop with only `entry` falls through to false, as a field is
    // never ringed.
    if (stop.control)
        return ring.control.lock().get() == stop.control;
    if (stop.barItem)
        return ring.barItem.lock() == stop.barItem;
    if (stop.backOf)
        return ring.backOf == stop.backOf;
    if (stop.alert)
        return ring.alert == stop.alert && ring.actionTitle == stop.actionTitle;
    return false;
}

// The ring stays stored when its stop is not found, so hasRing() can be true while this returns
// nothing.
std::optional<KeyboardFocus::Stop> KeyboardFocus::ringed(Scene& scene, kit::UserDriver& driver) const
{
    if (!m_ring)
        return std::nullopt;
    for (const Stop& stop : stops(scene, driver)) {
        if (same(*m_ring, stop))
            return stop;
    }
    return std::nullopt;
}

base::Result<void> KeyboardFocus::move(Scene& scene, kit::UserDriver& driver, Direction direction)
{
    std::vector<Stop> all = stops(scene, driver);
    if (all.empty())
        return base::Error{base::ErrorCode::notFound, "nothing_there", "Nothing on the screen takes the keyboard"};
    auto* editing = dynamic_cast<kit::TextInput*>(kit::View::firstResponder());
    // A stored ring decides the current stop; the field being edited counts only without one.
    auto current = std::find_if(all.begin(), all.end(), [&](const Stop& stop) {
        return m_ring ? same(*m_ring, stop) : (editing && stop.entry == editing);
    });
    auto count = std::ptrdiff_t(all.size());
    // With no current stop, forward starts at the first and backward at the last. Going back adds
    // count - 1 instead of subtracting 1, which keeps the remainder from going negative: from
    // index 0 of 5 stops, (0 + 4) % 5 = 4.
    std::ptrdiff_t index = current == all.end() ? (direction == Direction::forward ? 0 : count - 1)
                         : (current - all.begin() + (direction == Direction::forward ? 1 : count - 1)) % count;
    return take(driver, all[std::size_t(index)]);
}

base::Result<void> KeyboardFocus::moveTo(Scene& scene, kit::UserDriver& driver, const Stop& wanted)
{
    for (const Stop& stop : stops(scene, driver)) {
        // Each test first requires the wanted pointer to be set, since unrelated stops share null
        // members and would otherwise match.
        bool entry = wanted.entry && stop.entry == wanted.entry;
        bool control = wanted.control && stop.control == wanted.control;
        bool barItem = wanted.barItem && stop.barItem == wanted.barItem;
        bool back = wanted.backOf && stop.backOf == wanted.backOf;
        bool action = wanted.alert && stop.alert == wanted.alert && stop.actionTitle == wanted.actionTitle;
        if (entry || control || barItem || back || action)
            return take(driver, stop);
    }
    return base::Error{base::ErrorCode::notFound, "nothingThere", "That does not take the keyboard on this screen"};
}

base::Result<void> KeyboardFocus::take(kit::UserDriver& driver, const Stop& next)
{
    // Dropped before anything can fail, so a refusal below leaves no ring at the old place.
    m_ring.reset();
    if (next.entry)
        return driver.beginEditing(*next.entry);
    // A ring elsewhere ends the editing, as a click outside a field's keyboard would.
    if (kit::View* responder = kit::View::firstResponder(); responder && !responder->resignFirstResponder())
        return base::Error{base::ErrorCode::failedPrecondition, "refused", "The field being edited kept the keyboard"};
    Ring ring;
    if (next.control)
        ring.control = next.control->weak_from_this();
    ring.barItem = next.barItem;
    ring.backOf = next.backOf;
    ring.alert = next.alert;
    ring.actionTitle = next.actionTitle;
    m_ring = ring;
    return {};
}

base::Result<void> KeyboardFocus::press(Scene& scene, kit::UserDriver& driver)
{
    auto stop = ringed(scene, driver);
    if (!stop)
        return base::Error{base::ErrorCode::notFound, "nothing_there", "Nothing has the keyboard's ring"};
    if (stop->control)
        return driver.tap(*stop->control);
    if (stop->barItem)
        return driver.tapBarButton(*stop->barItem);
    if (stop->backOf)
        return driver.tapBack(*stop->backOf);
    if (stop->alert)
        return driver.chooseAlertAction(*stop->alert, stop->actionTitle);
    return base::Error{base::ErrorCode::notFound, "nothing_there", "Nothing has the keyboard's ring"};
}

}
