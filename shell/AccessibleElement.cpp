/*
 * Answers Qt's questions about the screen out of the bridge's tree. An element looks its node up
 * by key on each question and gives an empty, null or invalid answer once the node has gone.
 * Requests that change something go the other way, through the bridge to the kit, and their
 * results are dropped because Qt's interfaces return nothing there. The canvas's interface stands
 * above the elements: its children are the tree's top nodes, and those nodes name it as their
 * parent.
 */
#include "shell/AccessibleElement.h"

#include "shell/AccessibilityBridge.h"
#include "shell/Canvas.h"

#include <QWindow>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// Null for a null pointer and for interfaces of other classes, so callers can pass on whatever Qt
// hands them.
const AccessibleElement* asElement(const QAccessibleInterface* interface)
{
    return dynamic_cast<const AccessibleElement*>(interface);
}

// Compares keys, not interface pointers, and gives -1 for an interface that is no element or whose
// key is not in the list.
int indexAmong(const std::vector<AccessibleKey>& keys, const QAccessibleInterface* child)
{
    const AccessibleElement* element = asElement(child);
    if (!element)
        return -1;
    auto found = std::find(keys.begin(), keys.end(), element->key());
    return found == keys.end() ? -1 : int(found - keys.begin());
}

// The last of `keys` (drawn over the others) whose node lies under the desktop's point.
QAccessibleInterface* under(AccessibilityBridge& bridge, const std::vector<AccessibleKey>& keys, QPoint point)
{
    // Walks backwards so that, where two frames overlap, the one drawn on top wins. A key without
    // a node is passed over.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        const AccessibleNode* found = bridge.node(*key);
        if (found && bridge.toGlobal(found->frame).contains(point))
            return bridge.interfaceFor(*key);
    }
    return nullptr;
}

}

// Asked anew on each call because the tree is built again after changes. Null means the node has
// left, and callers must check for it.
const AccessibleNode* AccessibleElement::node() const { return m_bridge.node(m_key); }

// Null while the canvas's top-level widget has no native window yet.
QWindow* AccessibleElement::window() const
{
    QWidget* top = m_bridge.canvas().window();
    return top ? top->windowHandle() : nullptr;
}

// Climbs from the focused node towards the top until a parent is this node. With C focused inside
// B inside A, A's search passes C, finds A as B's parent and returns C, the focused node itself
// and not the child on the way. An element that has the focus itself returns null.
QAccessibleInterface* AccessibleElement::focusChild() const
{
    const AccessibleNode* shown = node();
    const std::optional<AccessibleKey>& focused = m_bridge.focused();
    if (!shown || !focused)
        return nullptr;
    // The focused node when it is this one's descendant.
    for (const AccessibleNode* up = m_bridge.node(*focused); up && up->parent; up = m_bridge.node(*up->parent)) {
        if (*up->parent == m_key)
            return m_bridge.interfaceFor(*focused);
    }
    return nullptr;
}

// Looks at direct children only; to go deeper, the caller asks the child it got.
QAccessibleInterface* AccessibleElement::childAt(int x, int y) const
{
    const AccessibleNode* shown = node();
    return shown ? under(m_bridge, shown->children, {x, y}) : nullptr;
}

// A node without a parent key is at the top of the tree, so the canvas's interface is its parent.
QAccessibleInterface* AccessibleElement::parent() const
{
    const AccessibleNode* shown = node();
    if (!shown)
        return nullptr;
    return shown->parent ? m_bridge.interfaceFor(*shown->parent) : m_bridge.canvasInterface();
}

QAccessibleInterface* AccessibleElement::child(int index) const
{
    const AccessibleNode* shown = node();
    if (!shown || index < 0 || index >= int(shown->children.size()))
        return nullptr;
    return m_bridge.interfaceFor(shown->children[std::size_t(index)]);
}

int AccessibleElement::childCount() const
{
    const AccessibleNode* shown = node();
    return shown ? int(shown->children.size()) : 0;
}

int AccessibleElement::indexOfChild(const QAccessibleInterface* child) const
{
    const AccessibleNode* shown = node();
    return shown ? indexAmong(shown->children, child) : -1;
}

// Name, description and value are the only kinds a node carries; for other kinds the answer is
// empty.
QString AccessibleElement::text(QAccessible::Text kind) const
{
    const AccessibleNode* shown = node();
    if (!shown)
        return {};
    switch (kind) {
    case QAccessible::Name:
        return shown->name;
    case QAccessible::Description:
        return shown->description;
    case QAccessible::Value:
        return shown->value;
    default:
        return {};
    }
}

// Only the value of an editable entry can be set, by replacing its whole text from 0 to its
// length. For other kinds and nodes this does nothing.
void AccessibleElement::setText(QAccessible::Text kind, const QString& text)
{
    if (kind == QAccessible::Value && interface_cast(QAccessible::EditableTextInterface))
        replaceText(0, characterCount(), text);
}

QRect AccessibleElement::rect() const
{
    const AccessibleNode* shown = node();
    return shown ? m_bridge.toGlobal(shown->frame) : QRect();
}

QAccessible::Role AccessibleElement::role() const
{
    const AccessibleNode* shown = node();
    return shown ? shown->role : QAccessible::NoRole;
}

// A node that has gone reports itself invalid, so a client still holding this interface can tell.
QAccessible::State AccessibleElement::state() const
{
    const AccessibleNode* shown = node();
    if (!shown) {
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    QAccessible::State state = shown->state;
    // The focus is the bridge's to know, not the tree's, so it is written over whatever the copied
    // state says.
    state.focused = m_bridge.isFocused(m_key);
    return state;
}

// Which interfaces exist depends on the node now: a read-only entry gives its text but no editing,
// and only a node with a range gives a value. The casts matter because the result is a void
// pointer: Qt reads it as the interface asked for, so it must point at that base and not at the
// start of the element.
void* AccessibleElement::interface_cast(QAccessible::InterfaceType type)
{
    const AccessibleNode* shown = node();
    if (!shown)
        return nullptr;
    bool entry = shown->role == QAccessible::EditableText;
    switch (type) {
    case QAccessible::ActionInterface:
        return shown->actions.isEmpty() ? nullptr : static_cast<QAccessibleActionInterface*>(this);
    case QAccessible::TextInterface:
        return entry ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    case QAccessible::EditableTextInterface:
        return entry && shown->state.editable ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
    case QAccessible::ValueInterface:
        return shown->range ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    default:
        return nullptr;
    }
}

QStringList AccessibleElement::actionNames() const
{
    const AccessibleNode* shown = node();
    return shown ? shown->actions : QStringList();
}

// A refusal is dropped here; the reader sees only what the tree shows afterwards.
void AccessibleElement::doAction(const QString& actionName) { (void)m_bridge.perform(m_key, actionName); }

// An entry has at most one selection, number 0. Equal ends mean there is none, and both offsets
// then stay 0.
void AccessibleElement::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const AccessibleNode* shown = node();
    if (!shown || selectionIndex != 0 || shown->selectionStart == shown->selectionEnd)
        return;
    *startOffset = shown->selectionStart;
    *endOffset = shown->selectionEnd;
}

int AccessibleElement::selectionCount() const
{
    const AccessibleNode* shown = node();
    return shown && shown->selectionStart != shown->selectionEnd ? 1 : 0;
}

// With only one selection to have, adding one replaces it.
void AccessibleElement::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

// Drops the selection by placing the caret where it already is.
void AccessibleElement::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        setCursorPosition(cursorPosition());
}

void AccessibleElement::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        (void)m_bridge.select(m_key, startOffset, endOffset);
}

int AccessibleElement::cursorPosition() const
{
    const AccessibleNode* shown = node();
    return shown ? shown->caret : 0;
}

void AccessibleElement::setCursorPosition(int position) { (void)m_bridge.placeCaret(m_key, position); }

// Offsets outside the text are pulled in, and a negative end means the end of the text. For
// "hello", 1 to -1 gives "ello", -3 to 2 gives "he", and 4 to 2 gives nothing, since the end is
// never let before the start.
QString AccessibleElement::text(int startOffset, int endOffset) const
{
    const AccessibleNode* shown = node();
    if (!shown)
        return {};
    int size = int(shown->text.size());
    int from = std::clamp(startOffset, 0, size), to = std::clamp(endOffset < 0 ? size : endOffset, from, size);
    return shown->text.mid(from, to - from);
}

int AccessibleElement::characterCount() const
{
    const AccessibleNode* shown = node();
    return shown ? int(shown->text.size()) : 0;
}

// The whole text is reported as one run without attributes, whatever offset is asked about.
QString AccessibleElement::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

// Deleting is replacing with nothing and inserting is replacing an empty range, so all three edits
// take the same path through the bridge.
void AccessibleElement::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void AccessibleElement::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void AccessibleElement::replaceText(int startOffset, int endOffset, const QString& text)
{
    (void)m_bridge.replaceText(m_key, startOffset, endOffset, text);
}

// An invalid QVariant tells Qt there is no value, as for a node without a range or one that has
// gone.
QVariant AccessibleElement::currentValue() const
{
    const AccessibleNode* shown = node();
    return shown && shown->range ? QVariant(shown->range->value) : QVariant();
}

// Clients may send fractions while a wheel has whole values, so the nearest is taken: 2.6 turns to
// 3. A value that is not a number converts to 0.
void AccessibleElement::setCurrentValue(const QVariant& value)
{
    (void)m_bridge.turnWheelTo(m_key, int(std::lround(value.toDouble())));
}

QVariant AccessibleElement::maximumValue() const
{
    const AccessibleNode* shown = node();
    return shown && shown->range ? QVariant(shown->range->maximum) : QVariant();
}

QVariant AccessibleElement::minimumValue() const
{
    const AccessibleNode* shown = node();
    return shown && shown->range ? QVariant(shown->range->minimum) : QVariant();
}

AccessibleCanvas::AccessibleCanvas(Canvas& canvas, AccessibilityBridge& bridge)
    : QAccessibleWidget(&canvas, QAccessible::Client), m_bridge(&bridge)
{
}

// The canvas is above all nodes, so the focused one is returned at whatever depth, provided it is
// still in the tree.
QAccessibleInterface* AccessibleCanvas::focusChild() const
{
    if (!m_bridge || !m_bridge->focused() || !m_bridge->node(*m_bridge->focused()))
        return nullptr;
    return m_bridge->interfaceFor(*m_bridge->focused());
}

// Tests the top nodes only, the last drawn first; elements answer for what lies inside them.
QAccessibleInterface* AccessibleCanvas::childAt(int x, int y) const
{
    return m_bridge ? under(*m_bridge, m_bridge->tree().top, {x, y}) : nullptr;
}

// childCount reads the tree first, which builds it again when stale, so the index is checked
// against the same list it then reads.
QAccessibleInterface* AccessibleCanvas::child(int index) const
{
    if (!m_bridge || index < 0 || index >= childCount())
        return nullptr;
    return m_bridge->interfaceFor(m_bridge->tree().top[std::size_t(index)]);
}

int AccessibleCanvas::childCount() const { return m_bridge ? int(m_bridge->tree().top.size()) : 0; }

int AccessibleCanvas::indexOfChild(const QAccessibleInterface* child) const
{
    return m_bridge ? indexAmong(m_bridge->tree().top, child) : -1;
}

}
