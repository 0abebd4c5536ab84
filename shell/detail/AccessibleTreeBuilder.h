#pragma once

// AccessibleTreeBuilder: how AccessibleTree::build walks the kit's state; the tree's own
// header says what it finds. One builder makes one tree: run() once. The walk, screens,
// plain elements, navigation bars, alerts and the keyboard's owner are in
// AccessibleTreeBuilder.cpp; the views that hold many items (tables, maps, pickers, date
// pickers, toolbars) in AccessibleCollections.cpp.

#include "shell/AccessibleTree.h"
#include "shell/AlertPanel.h"

#include "kit/AccessibilityTraits.h"
#include "kit/UserDriver.h"

#include <QAccessible>
#include <QPointF>
#include <QRectF>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kit {
class AlertController;
class AnnotationView;
class DatePicker;
class MapView;
class NavigationController;
class PickerView;
class TableView;
class TextInput;
class Toolbar;
class View;
class ViewController;
}

namespace shell::detail {

QString qt(const std::string& text);
AccessibleKey keyFor(std::weak_ptr<const void> owner, AccessibleKey::Part part, int first = 0, int second = 0);
const QString& press();
const QString& setFocus();
QAccessible::State focusable();
// A node that stands for `view` itself.
AccessibleNode viewNode(kit::View& view, QAccessible::Role role, QString name, QRectF frame);
// The screen position of a point of `view`'s superview, through its ancestors.
QPointF superviewOrigin(const kit::View& view);
// Top to bottom, then left to right, as a person reads.
bool readsBefore(const std::shared_ptr<kit::View>& a, const std::shared_ptr<kit::View>& b);

class AccessibleTreeBuilder {
public:
    AccessibleTreeBuilder(Scene& scene, InputRouter& input);
    AccessibleTree run();

private:
    // Where a node hangs (none: on the canvas), and the keys a node's children are gathered in.
    using Parent = std::optional<AccessibleKey>;
    using Keys = std::vector<AccessibleKey>;

    // The navigation stacks and side menus shown, found through the controllers.
    void collect(kit::ViewController& controller);
    std::string screenName(kit::ViewController* shown) const;
    AccessibleNode& add(AccessibleNode node, const Parent& parent, Keys& into);
    // Children are gathered first and handed over once, so that a node is never reached
    // through the map while the map grows.
    void setChildren(const AccessibleKey& key, Keys children);

    // AccessibleTreeBuilder.cpp. `offset`: where a point of `view`'s superview lies on the
    // screen; `inside`: where a point of the view's own bounds does.
    void addScreen(AccessibleKey key, kit::View& root, const std::string& name);
    void walk(kit::View& view, QPointF offset, const AccessibleKey& parent, Keys& into);
    void addElement(kit::View& view, QRectF frame, const Parent& parent, Keys& into);
    static void describeKind(kit::View& view, kit::AccessibilityTraits traits, AccessibleNode& node);
    static void describeEntry(kit::TextInput& entry, kit::AccessibilityTraits traits, AccessibleNode& node);
    void addNavigationBar(kit::NavigationController& navigation, QPointF inside, const AccessibleKey& parent, Keys& into);
    // The picker or other view that stands in for the keyboard, and its accessory bar.
    void addInputArea(const AccessibleKey& screen, Keys& into);
    void addAlert(kit::AlertController& alert);
    void addAlertAction(kit::AlertController& alert, const AlertPanel::Button& button, bool sheet,
                        const AccessibleKey& parent, Keys& into);
    void findKeyboardOwner();

    // AccessibleCollections.cpp.
    bool isInMenu(const kit::View& view) const;
    void addTable(kit::TableView& table, QRectF frame, QPointF inside, const Parent& parent, Keys& into);
    void addSectionHeader(kit::TableView& table, int section, QPointF inside, const AccessibleKey& parent, Keys& into);
    void addRow(kit::TableView& table, kit::IndexPath path, bool menu, QPointF inside, const AccessibleKey& parent,
                Keys& into);
    void addMap(kit::MapView& map, QRectF frame, QPointF inside, const Parent& parent, Keys& into);
    void addPin(kit::MapView& map, kit::AnnotationView& pin, QPointF inside, const AccessibleKey& parent, Keys& into);
    void addPicker(kit::PickerView& picker, QRectF frame, const std::string& name, const Parent& parent, Keys& into);
    void addDatePicker(kit::DatePicker& picker, QRectF frame, const std::string& name, const Parent& parent, Keys& into);
    void addToolbar(kit::Toolbar& toolbar, QRectF frame, const Parent& parent, Keys& into);

    Scene& m_scene;
    InputRouter& m_input;
    kit::UserDriver& m_driver;
    AccessibleTree m_tree;
    double m_lift = 0;
    std::map<const kit::View*, kit::NavigationController*> m_navigation;
    std::set<const kit::View*> m_menus;
};

}
