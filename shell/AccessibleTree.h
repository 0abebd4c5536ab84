#pragma once

// AccessibleTree: what a screen reader finds on the phone's screen now, built from the
// kit's state the way the Scene draws it. It is a snapshot: the nodes hold what they say
// and where they are, and only weak references to the kit, so reading one never touches a
// kit object that has gone; AccessibleActions looks the objects up again to act.
//
//   auto tree = shell::AccessibleTree::build(scene, input);
//   for (const auto& key : tree.top) ...   // what the canvas holds
//
// Shape. The canvas holds one node: the alert on top of the screen while one shows (the
// screen behind takes no input then, so it is not offered), otherwise the screen, a pane
// named by its navigation bar's title (or the screen's title, or its root view's label).
// Under the screen, in reading order (top to bottom, then left to right, sibling by
// sibling): each shown navigation bar as a tool bar of its back button and items; the
// accessibility elements of the view tree (kit::View::isAccessibilityElement), the views
// that are none letting the walk through to what they hold; then what stands in for the
// keyboard (the input view and its accessory). Hidden views and what they hold are left
// out.
//
// Kinds, and what a screen reader is told of each (name, description, state, actions):
//   button            a button, a bar button, a back button, an alert's action, a field
//                     marked as a button (it opens a screen; its text as the description):
//                     its title or label; press
//   text field        an entry, named by its label or placeholder; its text is read
//                     through AccessibleElement (a secure field's as bullets); editable
//                     while keys reach it, read-only with a popup while a picker stands in
//                     for the keyboard; a password field for secure entry; a field that
//                     takes no touches is a label of its text
//   check box         a switch (Qt has no role of its own for one): checked while on; toggle
//   label, heading    text (a header trait makes a heading); a described picture is an image
//   progress bar      a turning busy indicator, "Busy", in the busy state
//   list              a table: its visible rows as items (each says what its labels say,
//                     selected when selected; press activates it, and the row's swipe
//                     actions are actions of their own, by title), section headers as
//                     headings, the elements of its background view (what stands in for
//                     the rows), header and footer views; the description
//                     counts every row ("24 rows"); scroll up and down move by a page. The
//                     side menu's table is a menu of menu items instead.
//   list (map)        a map, named "Map": the pins it shows as items, each saying its title
//                     and its subtitle, selected while its callout is open; press opens it
//   list (picker)     a list picker in the keyboard's place: every row an item, the chosen
//                     one selected; press chooses a row
//   spin boxes        a date picker: a group of wheels (day, month, year, hour, minute),
//                     each with its value and increase and decrease
//   alert             an alert: its title as name and message as description (also a label
//                     inside, for readers that read an alert's labels), its fields, its
//                     actions; an action sheet is a menu of its actions
// Every node a person can reach with the keyboard (and every row, pin and wheel) can take
// the focus (setFocus). The screen is busy while the application ignores touches.

#include "shell/AccessibleNode.h"

#include <map>
#include <optional>
#include <vector>

namespace shell {

class InputRouter;
class Scene;

class AccessibleTree {
public:
    std::map<AccessibleKey, AccessibleNode> nodes;
    // What the canvas holds.
    std::vector<AccessibleKey> top;
    // The screen (or the root view a test gives), the alert on top, the side menu while
    // it is open, and what has the keyboard (the entry being edited or the ringed stop).
    std::optional<AccessibleKey> screen;
    std::optional<AccessibleKey> alert;
    std::optional<AccessibleKey> openMenu;
    std::optional<AccessibleKey> keyboardOwner;

    static AccessibleTree build(Scene& scene, InputRouter& input);

    const AccessibleNode* find(const AccessibleKey& key) const;

    // The key a view's node has.
    static AccessibleKey keyOf(const kit::View& view);
};

}
