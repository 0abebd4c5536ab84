#pragma once

// AccessibleNode: one thing of the current screen a screen reader can stop at, as the
// shell's accessibility tree (AccessibleTree) found it: who it is (its Key, stable for as
// long as the kit object it stands for lives), where it hangs, what it is and says, its
// state and place, what can be done to it, and weak references to the kit objects an
// action goes to.
//
// A Key names its kit object by a weak reference (compared by owner, so a new object at
// a freed one's address is another key) plus what part of it the node is: a view, a
// navigation bar or its back button, a table's row or section header, a picker's row, a
// date picker's wheel, an alert's message or action, a map's pin.

#include "kit/Annotation.h"
#include "kit/BarButtonItem.h"
#include "kit/IndexPath.h"

#include <QAccessible>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kit {
class AlertController;
class DatePicker;
class MapView;
class NavigationController;
class PickerView;
class TableView;
class View;
class ViewController;
}

namespace shell {

struct AccessibleKey {
    enum class Part { screen, view, navigationBar, backButton, barItem, alert, alertMessage, alertAction, tableRow,
                      sectionHeader, pickerRow, dateWheel, pin };

    std::weak_ptr<const void> owner;
    Part part = Part::view;
    int first = 0;
    int second = 0;

    bool operator<(const AccessibleKey& other) const
    {
        if (owner.owner_before(other.owner))
            return true;
        if (other.owner.owner_before(owner))
            return false;
        return std::tie(part, first, second) < std::tie(other.part, other.first, other.second);
    }
    bool operator==(const AccessibleKey& other) const { return !(*this < other) && !(other < *this); }
};

struct AccessibleNode {
    AccessibleKey key;
    // None for a node the canvas holds itself.
    std::optional<AccessibleKey> parent;
    std::vector<AccessibleKey> children;

    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    // What it holds: a field's text (none for a secure one), a wheel's shown value.
    QString value;
    QAccessible::State state;
    // An entry's text as shown (a secure one's bullets), its caret and selection, in
    // UTF-16 offsets into that text.
    QString text;
    int caret = 0;
    int selectionStart = 0;
    int selectionEnd = 0;
    // A wheel's value and the values it turns through.
    struct Range {
        double value = 0;
        double minimum = 0;
        double maximum = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    std::optional<Range> range;
    // Where it is drawn, in screen points.
    QRectF frame;
    // The first is what activating the node does.
    QStringList actions;

    // What the actions go to; each is set for the parts that need it.
    std::weak_ptr<kit::View> view;
    std::weak_ptr<kit::BarButtonItem> barItem;
    std::weak_ptr<kit::ViewController> controller;   // a navigation stack, an alert
    std::string actionTitle;                          // an alert action
    kit::IndexPath indexPath;                         // a table row
    std::weak_ptr<kit::Annotation> annotation;        // a pin, with `view` its map
    int row = -1;                                     // a picker row
    std::size_t column = 0;                           // a date wheel
};

}
