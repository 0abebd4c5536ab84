/*
 * Presents the scene to Qt's accessibility as a tree of keyed nodes and tells a listening reader
 * what changed. changed() marks the tree stale and, while someone listens, schedules a report; the
 * tree itself is rebuilt when next asked for. report() compares it with m_reported, the tree last
 * told, sends events for the differences and then keeps the new one. A reader's actions come in
 * through act(), which runs them on a node and calls changed() again.
 */
#include "shell/AccessibilityBridge.h"

#include "shell/AccessibleElement.h"
#include "shell/Canvas.h"
#include "shell/Scene.h"

#include "kit/Application.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QTimer>

namespace shell {

// The bridge becomes a child of the canvas, which is how factory() finds it.
AccessibilityBridge::AccessibilityBridge(Canvas& canvas, Scene& scene)
    : QObject(&canvas)
    , m_canvas(canvas)
    , m_scene(scene)
    , m_input(canvas.input())
    , m_actions(canvas.input())
    , m_subscription(kit::Application::shared().renderHub().subscribe(*this))
{
    QAccessible::installFactory(&AccessibilityBridge::factory);
    QAccessible::installActivationObserver(this);
    canvas.installEventFilter(this);
}

AccessibilityBridge::~AccessibilityBridge()
{
    QAccessible::removeActivationObserver(this);
    m_subscription.cancel();
    // Qt holds the registered interfaces by id, and each refers to this bridge, so they have to go
    // with it.
    for (const auto& [key, id] : m_interfaces)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibilityBridge::factory(const QString&, QObject* object)
{
    if (auto* canvas = qobject_cast<Canvas*>(object)) {
        // A canvas without a bridge gets nullptr, which leaves it to Qt's other factories.
        auto* bridge = canvas->findChild<AccessibilityBridge*>(QString(), Qt::FindDirectChildrenOnly);
        return bridge ? new AccessibleCanvas(*canvas, *bridge) : nullptr;
    }
    // A plain widget as a window reads as a filler; the window a bridge lives in is a frame.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && widget->findChild<AccessibilityBridge*>())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

void AccessibilityBridge::accessibilityActiveChanged(bool active)
{
    // While no one listens changed() schedules nothing, so the first report is asked for here,
    // when a reader turns up.
    if (active)
        changed();
}

// The reference shows new content after the next rebuild, so a node that must outlast a change has
// to be copied.
const AccessibleTree& AccessibilityBridge::tree()
{
    if (m_stale) {
        m_tree = AccessibleTree::build(m_scene, m_input);
        m_stale = false;
    }
    return m_tree;
}

const AccessibleNode* AccessibilityBridge::node(const AccessibleKey& key)
{
    // While departures are being told, a key that has left is still answered from the old tree, so
    // that a reader can ask about the node it hears is gone.
    const AccessibleNode* found = tree().find(key);
    return found || !m_reportingDepartures ? found : m_reported.find(key);
}

// Each key has one interface, registered when first asked for and reused across rebuilds, so a
// reader keeps the same object for the same node. The id is stored because Qt owns the object.
QAccessibleInterface* AccessibilityBridge::interfaceFor(const AccessibleKey& key)
{
    if (!node(key))
        return nullptr;
    auto found = m_interfaces.find(key);
    if (found == m_interfaces.end())
        found = m_interfaces.emplace(key, QAccessible::registerAccessibleInterface(new AccessibleElement(*this, key))).first;
    return QAccessible::accessibleInterface(found->second);
}

QAccessibleInterface* AccessibilityBridge::canvasInterface() { return QAccessible::queryAccessibleInterface(&m_canvas); }

QRect AccessibilityBridge::toGlobal(const QRectF& frame) const
{
    // Both corners are converted, so the canvas's scale applies to the size as well. The result is
    // rounded outwards: edges at 10.4 and 20.2 become 10 and 21.
    QPointF topLeft = m_canvas.toWidget({frame.left(), frame.top()});
    QPointF bottomRight = m_canvas.toWidget({frame.right(), frame.bottom()});
    return QRectF(m_canvas.mapToGlobal(topLeft), m_canvas.mapToGlobal(bottomRight)).toAlignedRect();
}

void AccessibilityBridge::changed()
{
    // Set even when a report is already waiting, so that it reads the latest state.
    m_stale = true;
    // Nothing to tell while no one listens; the tree is built when someone asks.
    if (m_reportScheduled || !QAccessible::isActive())
        return;
    m_reportScheduled = true;
    // The zero delay gathers the changes of one turn of the event loop into one report. With
    // `this` as the context, the call is dropped if the bridge is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before reporting, so that a change made during the report can schedule another.
        m_reportScheduled = false;
        report();
    });
}

bool AccessibilityBridge::eventFilter(QObject* watched, QEvent* event)
{
    // The keyboard's ring moves with keys and clicks and tells the kit nothing.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
        // The filter sees the event before the canvas does; since the report is deferred, it finds
        // the state the event left behind.
        changed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The node is copied: the action changes the kit, and a reader asking meanwhile builds
// the tree again.
template<typename Action>
base::Result<void> AccessibilityBridge::act(const AccessibleKey& key, Action action)
{
    const AccessibleNode* found = node(key);
    if (!found)
        return base::Error{base::ErrorCode::notFound, "gone", "That is no longer on the screen"};
    AccessibleNode acting = *found;
    base::Result<void> result = action(acting);
    // Called after a failed action too, as it may have changed something before failing.
    changed();
    return result;
}

base::Result<void> AccessibilityBridge::perform(const AccessibleKey& key, const QString& action)
{
    return act(key, [&](const AccessibleNode& acting) {
        // The reader's focus moves only when the node offers that action, and before the action
        // itself runs.
        if (action == QAccessibleActionInterface::setFocusAction() && acting.actions.contains(action))
            moveFocus(key);
        return m_actions.perform(acting, action);
    });
}

base::Result<void> AccessibilityBridge::replaceText(const AccessibleKey& key, int start, int end, const QString& text)
{
    return act(key, [&](const AccessibleNode& acting) { return m_actions.replaceText(acting, start, end, text); });
}

base::Result<void> AccessibilityBridge::placeCaret(const AccessibleKey& key, int offset)
{
    return act(key, [&](const AccessibleNode& acting) { return m_actions.placeCaret(acting, offset); });
}

base::Result<void> AccessibilityBridge::select(const AccessibleKey& key, int start, int end)
{
    return act(key, [&](const AccessibleNode& acting) { return m_actions.select(acting, start, end); });
}

base::Result<void> AccessibilityBridge::turnWheelTo(const AccessibleKey& key, int value)
{
    return act(key, [&](const AccessibleNode& acting) { return m_actions.turnWheelTo(acting, value); });
}

void AccessibilityBridge::moveFocus(const AccessibleKey& key)
{
    // Keeps a reader from hearing the same focus twice.
    if (m_focused == key)
        return;
    m_focused = key;
    if (QAccessibleInterface* interface = interfaceFor(key)) {
        QAccessibleEvent event(interface, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibilityBridge::report()
{
    const AccessibleTree& now = tree();
    // The order matters: departures need the interfaces that forgetGone() deletes, and the steps
    // before the last line compare with the old m_reported.
    reportArrivals(now);
    reportChanges(now);
    announce(now);
    forgetGone(now);
    m_reported = now;
}

void AccessibilityBridge::announce(const AccessibleTree& now)
{
    // An alert goes before a new screen, and a screen before a menu. When an alert closes over an
    // unchanged screen none of the three holds, and the fallback below takes the focus back.
    bool newAlert = now.alert && now.alert != m_reported.alert;
    bool newScreen = !now.alert && now.screen && now.screen != m_reported.screen;
    bool openedMenu = now.openMenu && now.openMenu != m_reported.openMenu;
    if (newAlert)
        moveFocus(*now.alert);
    else if (newScreen)
        moveFocus(*now.screen);
    else if (openedMenu)
        moveFocus(*now.openMenu);
    // Comes after the moves above, so a field that has just taken the keyboard ends up with the
    // focus even when a new screen came with it.
    if (now.keyboardOwner && now.keyboardOwner != m_reported.keyboardOwner)
        moveFocus(*now.keyboardOwner);
    if (m_focused && now.find(*m_focused))
        return;
    // What had the focus has gone (an alert closed, a row scrolled away).
    if (auto fallback = now.keyboardOwner ? now.keyboardOwner : now.alert ? now.alert : now.screen)
        moveFocus(*fallback);
    else
        m_focused.reset();
}

// Only the topmost of the nodes that came, and of those that left the topmost a reader
// was given: it drops or asks for what hangs below them itself.
void AccessibilityBridge::reportArrivals(const AccessibleTree& now)
{
    auto leftSeen = [&](const AccessibleKey& key) { return !now.find(key) && m_interfaces.contains(key); };
    auto tell = [this](const AccessibleKey& key, QAccessible::Event type) {
        if (QAccessibleInterface* interface = interfaceFor(key)) {
            QAccessibleEvent event(interface, type);
            QAccessible::updateAccessibility(&event);
        }
    };
    // Without this flag interfaceFor() would find no node for a departed key and nothing would be
    // told.
    m_reportingDepartures = true;
    for (const auto& [key, before] : m_reported.nodes) {
        // If a list leaves with its 20 rows and a reader held them all, only the list is told; if
        // it held just the rows, each row is.
        if (leftSeen(key) && !(before.parent && leftSeen(*before.parent)))
            tell(key, QAccessible::ObjectDestroyed);
    }
    m_reportingDepartures = false;
    for (const auto& [key, after] : now.nodes) {
        // A node whose parent is new as well is skipped, since the parent's event covers it.
        if (!m_reported.find(key) && (!after.parent || m_reported.find(*after.parent)))
            tell(key, QAccessible::ObjectCreated);
    }
}

void AccessibilityBridge::reportChanges(const AccessibleTree& now)
{
    for (const auto& [key, before] : m_reported.nodes) {
        if (const AccessibleNode* after = now.find(key))
            reportNode(before, *after);
    }
}

void AccessibilityBridge::reportNode(const AccessibleNode& before, const AccessibleNode& now)
{
    QAccessibleInterface* interface = interfaceFor(now.key);
    if (!interface)
        return;
    auto tell = [interface](QAccessible::Event type) {
        QAccessibleEvent event(interface, type);
        QAccessible::updateAccessibility(&event);
    };
    if (before.name != now.name)
        tell(QAccessible::NameChanged);
    if (before.description != now.description)
        tell(QAccessible::DescriptionChanged);
    // A range that has gone sends nothing, as there is no value left to tell.
    if (before.range != now.range && now.range) {
        QAccessibleValueChangeEvent event(interface, now.range->value);
        QAccessible::updateAccessibility(&event);
    }
    if (before.state.selected != now.state.selected)
        tell(QAccessible::Selection);
    // In this event a set flag means that the state changed, not that it is now on; the reader
    // asks the interface for the new value.
    QAccessible::State changes;
    changes.checked = before.state.checked != now.state.checked;
    changes.disabled = before.state.disabled != now.state.disabled;
    if (changes.checked || changes.disabled) {
        QAccessibleStateChangeEvent event(interface, changes);
        QAccessible::updateAccessibility(&event);
    }
    if (before.text != now.text) {
        // The whole text is sent as replaced from offset 0: typing "o" after "gir" goes out as
        // "gir" becoming "giro". The caret gets an event of its own only when the text stayed the
        // same.
        QAccessibleTextUpdateEvent event(interface, 0, before.text, now.text);
        QAccessible::updateAccessibility(&event);
    } else if (before.caret != now.caret) {
        QAccessibleTextCursorEvent event(interface, now.caret);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibilityBridge::forgetGone(const AccessibleTree& now)
{
    for (auto entry = m_interfaces.begin(); entry != m_interfaces.end();) {
        if (now.find(entry->first)) {
            ++entry;
            continue;
        }
        // Should the key come back later, interfaceFor() registers a fresh interface for it.
        QAccessible::deleteAccessibleInterface(entry->second);
        entry = m_interfaces.erase(entry);
    }
}

}
