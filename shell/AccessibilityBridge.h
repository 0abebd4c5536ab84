#pragma once

// AccessibilityBridge: the phone's screen for assistive technology. The canvas draws
// every view itself, so nothing of a screen exists for a screen reader until this bridge
// offers it: it keeps the AccessibleTree of the current screen, hands Qt one
// QAccessibleInterface per node (AccessibleElement, under the canvas's own interface,
// AccessibleCanvas, installed with QAccessible::installFactory), and Qt takes them to
// AT-SPI.
//
//   shell::AccessibilityBridge accessibility(canvas, scene);   // a child of the canvas
//
// Make it right after the canvas, before anything asks Qt for the canvas's interface.
//
// The tree is built again when the kit reports a change (as a kit::Renderer) or the
// person gives input, the first time anyone reads it after. While Qt's accessibility is
// active (a screen reader, or AT-SPI told to be always on), each change is also reported
// once the event loop is idle, as a screen reader expects:
//   - focus moves to what is new: an alert on top, a screen shown, the side menu opened,
//     then whatever has the keyboard (the entry being edited, the ringed stop); when the
//     focused node has gone (an alert closed), to what has the keyboard or the screen.
//     Keyboard focus and the reader's focus so move together; a reader's setFocus moves
//     the keyboard (AccessibleActions).
//   - nodes that left and nodes that came (each once, where its parent stayed), names,
//     descriptions, states (checked, disabled, selected), an entry's text and caret, a
//     wheel's value.
// Interfaces of nodes that left the tree are deleted then.

#include "shell/AccessibleActions.h"
#include "shell/AccessibleTree.h"

#include "kit/RenderHub.h"
#include "kit/Renderer.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <map>
#include <optional>

class QAccessibleInterface;

namespace shell {

class Canvas;
class InputRouter;
class Scene;

class AccessibilityBridge : public QObject, private kit::Renderer, private QAccessible::ActivationObserver {
    Q_OBJECT
public:
    AccessibilityBridge(Canvas& canvas, Scene& scene);
    ~AccessibilityBridge() override;

    Canvas& canvas() { return m_canvas; }
    // The tree of the screen now, built again first when it is stale.
    const AccessibleTree& tree();
    // The node of `key` in the tree now (while a node's leaving is reported: as it was).
    const AccessibleNode* node(const AccessibleKey& key);
    // The interface of a node of the tree, made and registered with Qt the first time.
    QAccessibleInterface* interfaceFor(const AccessibleKey& key);
    QAccessibleInterface* canvasInterface();

    // Screen points to the desktop's pixels.
    QRect toGlobal(const QRectF& frame) const;

    // The node the reader's focus is on.
    bool isFocused(const AccessibleKey& key) const { return m_focused == key; }
    const std::optional<AccessibleKey>& focused() const { return m_focused; }

    // An action of a node, a reader's focus on it, or an edit of its text, through
    // AccessibleActions; the tree and the report follow.
    base::Result<void> perform(const AccessibleKey& key, const QString& action);
    base::Result<void> replaceText(const AccessibleKey& key, int start, int end, const QString& text);
    base::Result<void> placeCaret(const AccessibleKey& key, int offset);
    base::Result<void> select(const AccessibleKey& key, int start, int end);
    base::Result<void> turnWheelTo(const AccessibleKey& key, int value);

    // Reports now what changed since the last report (the event loop does it when idle).
    void report();

    // The canvas's interface (and the window's, as a window), for Qt's factory list.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewChanged(kit::View&) override { changed(); }
    void subviewsChanged(kit::View&) override { changed(); }
    void presented(kit::ViewController&, kit::ViewController&) override { changed(); }
    void dismissed(kit::ViewController&, kit::ViewController&) override { changed(); }
    void navigationChanged(kit::NavigationController&) override { changed(); }
    void navigationItemChanged(kit::ViewController&) override { changed(); }
    void rootViewControllerChanged(kit::Window&) override { changed(); }
    void interactionIgnoringChanged(bool) override { changed(); }

    void accessibilityActiveChanged(bool active) override;
    void changed();
    template<typename Action>
    base::Result<void> act(const AccessibleKey& key, Action action);
    void moveFocus(const AccessibleKey& key);
    void announce(const AccessibleTree& now);
    void reportArrivals(const AccessibleTree& now);
    void reportChanges(const AccessibleTree& now);
    void reportNode(const AccessibleNode& before, const AccessibleNode& now);
    void forgetGone(const AccessibleTree& now);

    Canvas& m_canvas;
    Scene& m_scene;
    InputRouter& m_input;
    AccessibleActions m_actions;
    AccessibleTree m_tree;
    bool m_stale = true;
    bool m_reportScheduled = false;
    // What was last reported.
    AccessibleTree m_reported;
    // Nodes that left are being reported, and are read as they were.
    bool m_reportingDepartures = false;
    std::optional<AccessibleKey> m_focused;
    std::map<AccessibleKey, unsigned> m_interfaces;
    kit::RenderHub::Subscription m_subscription;
};

}
