/*
 * Turns views that hold many items (tables, maps, pickers, date pickers, toolbars) into one node
 * for the view and child nodes for its items. The method for each such view builds its node,
 * copies the key, hands the node to add, gathers the children's keys and stores them with
 * setChildren, which needs the node to be there already. Item frames are brought into the same
 * coordinates as the view's frame by the offsets that the caller worked out. Tables and maps give
 * nodes to what is in view, whereas a picker gives one to every row.
 */
#include "shell/detail/AccessibleTreeBuilder.h"

#include "shell/DatePickerPanel.h"
#include "shell/QtConversions.h"
#include "shell/Scene.h"
#include "shell/ToolbarPainter.h"

#include "kit/AnnotationView.h"
#include "kit/DatePicker.h"
#include "kit/MapView.h"
#include "kit/PickerView.h"
#include "kit/TableView.h"
#include "kit/Toolbar.h"
#include "kit/Localization.h"

#include <QAccessibleActionInterface>

#include <algorithm>

namespace shell::detail {

using Part = AccessibleKey::Part;

namespace {

// A node for one item of `view` (a row, a wheel) that the reader's focus can be on.
AccessibleNode itemNode(kit::View& view, Part part, int first, int second, QAccessible::Role role, QString name)
{
    // The two numbers tell apart items that share a view and a part: a table row uses its section
    // and row, a picker row its row and 0.
    AccessibleNode node;
    node.key = keyFor(view.weak_from_this(), part, first, second);
    node.view = view.weak_from_this();
    node.role = role;
    node.name = std::move(name);
    node.state = focusable();
    return node;
}

QString rowCount(int rows)
{
    // One row takes the singular text; 0 and 2 both take the plural.
    std::string count = rows == 1 ? kit::localized("AccessibleTree", "1 row") : kit::localized("AccessibleTree", "%1 rows");
    return QString::fromStdString(kit::filledIn(count, {std::to_string(rows)}));
}

// Gives the text to look up, which addDatePicker passes to kit::localized. The return after the
// switch covers a value outside the cases.
const char* wheelName(DatePickerPanel::Part part)
{
    switch (part) {
    case DatePickerPanel::Part::day:
        return kit::localizable("AccessibleTree", "Day");
    case DatePickerPanel::Part::month:
        return kit::localizable("AccessibleTree", "Month");
    case DatePickerPanel::Part::year:
        return kit::localizable("AccessibleTree", "Year");
    case DatePickerPanel::Part::hour:
        return kit::localizable("AccessibleTree", "Hour");
    case DatePickerPanel::Part::minute:
        return kit::localizable("AccessibleTree", "Minute");
    }
    return "";
}

}

bool AccessibleTreeBuilder::isInMenu(const kit::View& view) const
{
    // The climb starts at the view itself, so a menu whose root view is the table counts too.
    // m_menus is filled by collect before any view is walked.
    for (const kit::View* up = &view; up; up = up->superview()) {
        if (m_menus.contains(up))
            return true;
    }
    return false;
}

void AccessibleTreeBuilder::addTable(kit::TableView& table, QRectF frame, QPointF inside, const Parent& parent, Keys& into)
{
    // Visible rows and cell frames are read below, so pending layout has to be done first.
    table.layoutIfNeeded();
    bool menu = isInMenu(table);
    std::string label = table.accessibilityLabel();
    QString name = menu && label.empty() ? QString::fromStdString(kit::localized("AccessibleTree", "Menu")) : qt(label);
    AccessibleNode node = viewNode(table, menu ? QAccessible::PopupMenu : QAccessible::List, name, frame);
    // Counts the rows of all sections, not just those in view: sections of 3 and 4 rows are
    // announced as 7, even if fewer get nodes.
    int rows = 0;
    for (int section = 0; section < table.numberOfSections(); ++section)
        rows += table.numberOfRows(section);
    if (!menu) {
        node.description = rowCount(rows);
        node.actions = {QAccessibleActionInterface::scrollDownAction(), QAccessibleActionInterface::scrollUpAction()};
        if (table.refreshControl())
            node.actions.push_back("Refresh");
    }
    // Copied now because the node is moved away below, and the children still need the key as
    // their parent.
    AccessibleKey key = node.key;
    if (menu)
        m_tree.openMenu = key;
    add(std::move(node), parent, into);
    Keys children;
    // What stands in place of the rows (loading, none, a failed load and its Try again).
    if (table.backgroundView())
        walk(*table.backgroundView(), inside, key, children);
    if (table.tableHeaderView())
        walk(*table.tableHeaderView(), inside, key, children);
    // No section is -1, so the first visible row brings its section's header. Paths (0,4), (0,5),
    // (1,0) give header 0, two rows, header 1, one row; this relies on the paths being grouped by
    // section.
    int headerShown = -1;
    for (kit::IndexPath path : table.indexPathsForVisibleRows()) {
        if (path.section != headerShown) {
            addSectionHeader(table, path.section, inside, key, children);
            headerShown = path.section;
        }
        addRow(table, path, menu, inside, key, children);
    }
    if (table.tableFooterView())
        walk(*table.tableFooterView(), inside, key, children);
    setChildren(key, std::move(children));
}

void AccessibleTreeBuilder::addSectionHeader(kit::TableView& table, int section, QPointF inside,
                                             const AccessibleKey& parent, Keys& into)
{
    std::optional<std::string> title = table.headerTitle(section);
    kit::Rect header = table.rectForHeader(section);
    if (!title || title->empty() || header.isEmpty())
        return;
    // Built without itemNode, so a header is neither focusable nor given actions.
    AccessibleNode node;
    node.key = keyFor(table.weak_from_this(), Part::sectionHeader, section);
    node.role = QAccessible::Heading;
    node.name = qt(*title);
    node.frame = toQRectF(header).translated(inside);
    add(std::move(node), parent, into);
}

void AccessibleTreeBuilder::addRow(kit::TableView& table, kit::IndexPath path, bool menu, QPointF inside,
                                   const AccessibleKey& parent, Keys& into)
{
    kit::TableViewCellPtr cell = table.cellForRow(path);
    if (!cell)
        return;
    AccessibleNode node = itemNode(table, Part::tableRow, path.section, path.row,
                                   menu ? QAccessible::MenuItem : QAccessible::ListItem, qt(cell->accessibilityLabel()));
    node.indexPath = path;
    node.state.selectable = true;
    node.state.selected = table.indexPathForSelectedRow() == path || cell->isSelected();
    // The cell's frame is in the table's content coordinates. For a table at y 64 scrolled by 100,
    // inside is -36, so a cell at 120 lands at 84.
    node.frame = toQRectF(cell->frame()).translated(inside);
    node.actions = {press()};
    // Asked of the delegate, as the canvas asks: asking the table would swipe the row.
    if (kit::TableViewDelegate* delegate = table.delegate()) {
        for (const auto& action : delegate->editActionsForRow(table, path))
            node.actions.push_back(qt(action->title()));
    }
    node.actions.push_back(setFocus());
    add(std::move(node), parent, into);
}

void AccessibleTreeBuilder::addMap(kit::MapView& map, QRectF frame, QPointF inside, const Parent& parent, Keys& into)
{
    AccessibleNode node = viewNode(map, QAccessible::List, qt(map.accessibilityLabel()), frame);
    node.description = qt(map.accessibilityHint());
    AccessibleKey key = node.key;
    add(std::move(node), parent, into);
    Keys children;
    std::vector<std::shared_ptr<kit::View>> pins = map.subviews();
    // Orders the pins by position, not by subview order, so that a reader moves through them
    // roughly from top to bottom.
    std::stable_sort(pins.begin(), pins.end(), readsBefore);
    for (const auto& subview : pins) {
        auto* pin = dynamic_cast<kit::AnnotationView*>(subview.get());
        // Frame and bounds are both in the map's own coordinates, so a pin panned out of the map
        // gets no node. Subviews that are not annotation views are passed over.
        if (pin && pin->annotation() && !pin->isHidden() && toQRectF(pin->frame()).intersects(toQRectF(map.bounds())))
            addPin(map, *pin, inside, key, children);
    }
    setChildren(key, std::move(children));
}

void AccessibleTreeBuilder::addPin(kit::MapView& map, kit::AnnotationView& pin, QPointF inside,
                                   const AccessibleKey& parent, Keys& into)
{
    AccessibleNode node;
    // Keyed by the annotation and not by its view, so the key stays the same if another view comes
    // to show that annotation.
    node.key = keyFor(pin.annotation(), Part::pin);
    node.view = map.weak_from_this();
    node.annotation = pin.annotation();
    node.role = QAccessible::ListItem;
    node.name = qt(pin.accessibilityLabel());
    node.description = qt(pin.accessibilityValue());
    node.state = focusable();
    node.state.selectable = true;
    node.state.selected = kit::has(pin.accessibilityTraits(), kit::AccessibilityTraits::selected);
    node.frame = toQRectF(pin.frame()).translated(inside);
    node.actions = {press(), setFocus()};
    add(std::move(node), parent, into);
}

void AccessibleTreeBuilder::addPicker(kit::PickerView& picker, QRectF frame, const std::string& name,
                                      const Parent& parent, Keys& into)
{
    AccessibleNode node = viewNode(picker, QAccessible::List, qt(name), frame);
    AccessibleKey key = node.key;
    add(std::move(node), parent, into);
    Keys children;
    // With a negative selection the layout puts row 0 in the middle, while the selected state
    // below compares with the raw value and so marks no row.
    int selected = std::max(0, picker.selectedRow(0));
    // Top of the middle row. With a frame at 400 of height 216 and rows of 40, it is 400 + 108 -
    // 20 = 488, and the row after the selected one starts at 528.
    double middleTop = frame.top() + frame.height() / 2 - Scene::pickerRowHeight / 2;
    for (int row = 0; row < picker.numberOfRows(0); ++row) {
        AccessibleNode item = itemNode(picker, Part::pickerRow, row, 0, QAccessible::ListItem,
                                       qt(picker.title(row, 0).value_or("")));
        item.row = row;
        item.state.selectable = true;
        item.state.selected = row == picker.selectedRow(0);
        item.frame = QRectF(frame.left(), middleTop + (row - selected) * Scene::pickerRowHeight, frame.width(),
                            Scene::pickerRowHeight);
        // Rows outside the frame keep their nodes and are marked instead, so a reader can still
        // list them.
        item.state.offscreen = !frame.intersects(item.frame);
        item.actions = {press(), setFocus()};
        add(std::move(item), key, children);
    }
    setChildren(key, std::move(children));
}

void AccessibleTreeBuilder::addDatePicker(kit::DatePicker& picker, QRectF frame, const std::string& name,
                                          const Parent& parent, Keys& into)
{
    AccessibleNode node = viewNode(picker, QAccessible::Grouping, qt(name), frame);
    AccessibleKey key = node.key;
    add(std::move(node), parent, into);
    Keys children;
    DatePickerPanel panel(picker);
    for (std::size_t column = 0; column < panel.parts().size(); ++column) {
        AccessibleNode wheel = itemNode(picker, Part::dateWheel, int(column), 0, QAccessible::SpinBox,
                                        QString::fromStdString(kit::localized("AccessibleTree", wheelName(panel.parts()[column]))));
        wheel.column = column;
        DatePickerPanel::Wheel shown = panel.wheel(column);
        wheel.value = shown.text;
        wheel.range = AccessibleNode::Range{double(shown.value), double(shown.minimum), double(shown.maximum)};
        wheel.state.disabled = !picker.isEnabled();
        // The panel's rectangles start at the picker's top left, so the frame's corner is all that
        // has to be added.
        wheel.frame = panel.columnRect(column).translated(frame.topLeft());
        wheel.actions = {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction(),
                         setFocus()};
        add(std::move(wheel), key, children);
    }
    setChildren(key, std::move(children));
}

void AccessibleTreeBuilder::addToolbar(kit::Toolbar& toolbar, QRectF frame, const Parent& parent, Keys& into)
{
    AccessibleNode node = viewNode(toolbar, QAccessible::ToolBar, qt(toolbar.accessibilityLabel()), frame);
    AccessibleKey key = node.key;
    add(std::move(node), parent, into);
    Keys children;
    std::vector<kit::Rect> frames = ToolbarPainter::itemFrames(toolbar);
    // Frames and items are paired by index, so spaces are skipped inside the loop, which keeps
    // later items with their own frames. The double bound stops at the shorter list.
    for (std::size_t index = 0; index < frames.size() && index < toolbar.items().size(); ++index) {
        const kit::BarButtonItemPtr& item = toolbar.items()[index];
        if (item->isSpace())
            continue;
        AccessibleNode button;
        // The same form of key that findKeyboardOwner builds for a ringed bar item, which lets it
        // find this node.
        button.key = keyFor(item, Part::barItem);
        button.barItem = item;
        button.role = QAccessible::Button;
        button.name = qt(item->title().value_or(""));
        button.state = focusable();
        button.state.disabled = !item->isEnabled();
        button.frame = toQRectF(frames[index]).translated(frame.topLeft());
        button.actions = {press(), setFocus()};
        add(std::move(button), key, children);
    }
    setChildren(key, std::move(children));
}

}
