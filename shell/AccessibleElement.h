#pragma once

// AccessibleElement: Qt's accessible interface for one node of the AccessibilityBridge's
// tree, and AccessibleCanvas, the canvas widget's own, whose children are the tree's top
// nodes. An element is bound to its node's key, not to the node: every call reads the
// bridge's current tree, so an element whose node has left the tree is no longer valid
// and one whose node changed tells the new state at once.
//
// What an element offers Qt, by its node:
//   - name, description (a list's row count, a pin's subtitle), value (a field's text,
//     never a secure one's; a wheel's shown value), role, state (the reader's focus as
//     focused), place on the desktop, parent and children;
//   - actions (QAccessibleActionInterface) when the node has any;
//   - the text of an entry (QAccessibleTextInterface: the shown text, a secure entry's
//     as bullets; its caret and selection), editable (QAccessibleEditableTextInterface)
//     while keys reach it;
//   - a wheel's value (QAccessibleValueInterface).
// Every change goes through the bridge to AccessibleActions, as a person's input.

#include "shell/AccessibleNode.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace shell {

class AccessibilityBridge;
class Canvas;

class AccessibleElement : public QAccessibleInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface,
                          public QAccessibleValueInterface {
public:
    AccessibleElement(AccessibilityBridge& bridge, AccessibleKey key) : m_bridge(bridge), m_key(std::move(key)) {}

    const AccessibleKey& key() const { return m_key; }

    bool isValid() const override { return node() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 1; }

private:
    const AccessibleNode* node() const;

    AccessibilityBridge& m_bridge;
    AccessibleKey m_key;
};

class AccessibleCanvas : public QAccessibleWidget {
public:
    AccessibleCanvas(Canvas& canvas, AccessibilityBridge& bridge);

    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QPointer<AccessibilityBridge> m_bridge;
};

}
