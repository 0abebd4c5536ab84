/*
 * Carries a screen reader's request on a node over to the kit. perform checks the action against
 * the node's own list, then branches on its name; press and takeFocus branch again on the part in
 * the node's key, which decides which of the node's weak references holds the target. Taps, wheel
 * turns and edits go through the input router's user driver, focus goes through the router itself,
 * and scrolling asks the driver for leave before moving the table. The text methods first get the
 * entry into editing through editedEntry, then turn the reader's offsets into byte offsets.
 */
#include "shell/AccessibleActions.h"

#include "shell/DatePickerPanel.h"
#include "shell/InputRouter.h"
#include "shell/TextOffsets.h"

#include "kit/AlertController.h"
#include "kit/DatePicker.h"
#include "kit/MapView.h"
#include "kit/NavigationController.h"
#include "kit/PickerView.h"
#include "kit/TableView.h"
#include "kit/TextInput.h"

#include <QAccessibleActionInterface>

#include <algorithm>

namespace shell {

namespace {

using Part = AccessibleKey::Part;

// The one answer both for a weak reference that no longer locks and for an object or part of
// another kind than the action needs.
base::Error gone() { return base::Error{base::ErrorCode::notFound, "gone", "That is no longer on the screen"}; }

base::Error noSuchAction(const QString& action)
{
    return base::Error{base::ErrorCode::invalidArgument, "noSuchAction", "Nothing here does " + action.toStdString()};
}

}

// The names Qt defines are tried first, then Refresh, and what is left is taken as the title of a
// row's swipe action. A title equal to one of Qt's names would therefore run as that standard
// action.
base::Result<void> AccessibleActions::perform(const AccessibleNode& node, const QString& action)
{
    // Only what the node itself offers gets past here, so the branches below need not ask whether
    // the action suits the node.
    if (!node.actions.contains(action))
        return noSuchAction(action);
    if (action == QAccessibleActionInterface::pressAction() || action == QAccessibleActionInterface::toggleAction())
        return press(node);
    if (action == QAccessibleActionInterface::setFocusAction())
        return takeFocus(node);
    if (action == QAccessibleActionInterface::increaseAction())
        return turnWheel(node, 1);
    if (action == QAccessibleActionInterface::decreaseAction())
        return turnWheel(node, -1);
    if (action == QAccessibleActionInterface::scrollDownAction())
        return scroll(node, 1);
    if (action == QAccessibleActionInterface::scrollUpAction())
        return scroll(node, -1);
    // The part is checked as well as the table, because a row's node can refer to the table too: a
    // row's swipe action titled Refresh must fall through to rowAction and not pull the list.
    auto table = std::dynamic_pointer_cast<kit::TableView>(node.view.lock());
    if (action == "Refresh" && table && node.key.part == Part::view)
        return m_input.driver().pullToRefresh(*table);
    return rowAction(node, action.toStdString());
}

// Each case locks the reference its part uses and checks the type before the driver is called, so
// an expired object ends in gone(). The driver's own refusal is returned as it is.
base::Result<void> AccessibleActions::press(const AccessibleNode& node)
{
    kit::UserDriver& driver = m_input.driver();
    switch (node.key.part) {
    case Part::barItem:
        if (auto item = node.barItem.lock())
            return driver.tapBarButton(*item);
        return gone();
    case Part::backButton:
        if (auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(node.controller.lock()))
            return driver.tapBack(*navigation);
        return gone();
    case Part::alertAction:
        if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(node.controller.lock()))
            return driver.chooseAlertAction(*alert, node.actionTitle);
        return gone();
    case Part::tableRow:
        if (auto table = std::dynamic_pointer_cast<kit::TableView>(node.view.lock()))
            return driver.selectRow(*table, node.indexPath);
        return gone();
    // A pin needs both its map and its annotation alive; either one missing refuses.
    case Part::pin: {
        auto map = std::dynamic_pointer_cast<kit::MapView>(node.view.lock());
        auto annotation = node.annotation.lock();
        if (map && annotation)
            return driver.tapAnnotation(*map, *annotation);
        return gone();
    }
    case Part::pickerRow:
        if (auto picker = std::dynamic_pointer_cast<kit::PickerView>(node.view.lock()))
            return driver.selectPickerRow(*picker, node.row);
        return gone();
    // Parts without a case of their own are tapped as plain views.
    default:
        if (auto view = node.view.lock())
            return driver.tap(*view);
        return gone();
    }
}

// A stop the keyboard can be on takes it; the rest only take the reader's focus.
base::Result<void> AccessibleActions::takeFocus(const AccessibleNode& node)
{
    KeyboardFocus::Stop stop;
    // The stop takes plain pointers out of these two, so they are held here until focusOn has
    // returned.
    std::shared_ptr<kit::View> view = node.view.lock();
    std::shared_ptr<kit::ViewController> controller = node.controller.lock();
    switch (node.key.part) {
    case Part::view:
        stop.entry = dynamic_cast<kit::TextInput*>(view.get());
        stop.control = dynamic_cast<kit::Control*>(view.get());
        // Neither an entry nor a control: this succeeds without touching the keyboard, so that the
        // reader's focus can still go there.
        if (!stop.entry && !stop.control)
            return {};
        break;
    case Part::barItem:
        stop.barItem = node.barItem.lock();
        if (!stop.barItem)
            return gone();
        break;
    case Part::backButton:
        stop.backOf = dynamic_cast<kit::NavigationController*>(controller.get());
        if (!stop.backOf)
            return gone();
        break;
    case Part::alertAction:
        stop.alert = dynamic_cast<kit::AlertController*>(controller.get());
        stop.actionTitle = node.actionTitle;
        if (!stop.alert)
            return gone();
        break;
    // Rows, pins, wheels and the like are no keyboard stops; they succeed in the same way.
    default:
        return {};
    }
    return m_input.focusOn(stop);
}

// The panel works out the date that lies the given number of steps away on the node's column, and
// the driver spins the picker to it. Negative steps turn back.
base::Result<void> AccessibleActions::turnWheel(const AccessibleNode& node, int steps)
{
    auto picker = std::dynamic_pointer_cast<kit::DatePicker>(node.view.lock());
    if (!picker || node.key.part != Part::dateWheel)
        return gone();
    return m_input.driver().spinDatePicker(*picker, DatePickerPanel(*picker).stepped(node.column, steps));
}

// Turns by the difference between the wanted and the shown value: a wheel showing 10 asked for 13
// turns 3 steps, asked for 7 it turns -3.
base::Result<void> AccessibleActions::turnWheelTo(const AccessibleNode& node, int value)
{
    auto picker = std::dynamic_pointer_cast<kit::DatePicker>(node.view.lock());
    if (!picker || node.key.part != Part::dateWheel)
        return gone();
    return turnWheel(node, value - DatePickerPanel(*picker).wheel(node.column).value);
}

base::Result<void> AccessibleActions::scroll(const AccessibleNode& node, int pages)
{
    auto table = std::dynamic_pointer_cast<kit::TableView>(node.view.lock());
    if (!table)
        return gone();
    // scrollTo below is called on the table directly and not through the driver, so whether a
    // person could touch the table has to be asked here first.
    if (auto touchable = m_input.driver().canTouch(*table); !touchable)
        return touchable;
    // One row of the old page stays in view, and a page is never less than a row. With rows of 44,
    // a table 480 high moves by 436; one only 60 high moves by 44, not 16.
    double page = std::max(table->rowHeight(), table->bounds().height() - table->rowHeight());
    kit::Point offset = table->contentOffset();
    // The target is not limited to the content here; the table's answer decides whether this
    // counts as a scroll.
    if (!table->scrollTo({offset.x, offset.y + pages * page}))
        return base::Error{base::ErrorCode::failedPrecondition, "refused", "The table did not scroll"};
    return {};
}

// Reached from perform with any action it did not recognise, so a node that is not a table row is
// refused here.
base::Result<void> AccessibleActions::rowAction(const AccessibleNode& node, const std::string& title)
{
    auto table = std::dynamic_pointer_cast<kit::TableView>(node.view.lock());
    if (!table || node.key.part != Part::tableRow)
        return gone();
    return m_input.driver().chooseRowAction(*table, node.indexPath, title);
}

// Shared first step of the three text methods. An entry already being edited is used as it is;
// otherwise editing begins, and if that is refused the error goes back before any selection or
// text has changed.
base::Result<kit::TextInput*> AccessibleActions::editedEntry(const AccessibleNode& node)
{
    std::shared_ptr<kit::View> view = node.view.lock();
    auto* entry = dynamic_cast<kit::TextInput*>(view.get());
    if (!entry)
        return gone();
    if (!entry->isEditingText()) {
        if (auto began = m_input.driver().beginEditing(*entry); !began)
            return began.error();
    }
    return entry;
}

// Works as a person would: select the range, then paste over it. With start equal to end the
// selection is empty and the text goes in at that point.
base::Result<void> AccessibleActions::replaceText(const AccessibleNode& node, int start, int end, const QString& text)
{
    auto entry = editedEntry(node);
    if (!entry)
        return entry.error();
    kit::UserDriver& driver = m_input.driver();
    // A reader may give the ends in either order, hence min and max. Units and bytes differ beyond
    // ASCII: in "añb" as UTF-8, units 2 to 3 are bytes 3 to 4, so the selection is start 3, length
    // 1.
    std::size_t from = byteOffset(**entry, std::min(start, end)), to = byteOffset(**entry, std::max(start, end));
    if (auto selected = driver.select(**entry, {from, to - from}); !selected)
        return selected;
    // Deleting nothing must end here as a success: with an empty selection, deleteForward would
    // take the character after the caret.
    if (text.isEmpty())
        return from == to ? base::Result<void>() : driver.deleteForward(**entry);
    return driver.paste(**entry, text.toStdString());
}

base::Result<void> AccessibleActions::placeCaret(const AccessibleNode& node, int offset)
{
    auto entry = editedEntry(node);
    if (!entry)
        return entry.error();
    return m_input.driver().placeCaret(**entry, byteOffset(**entry, offset));
}

// The driver takes a start and a length, so 5 to 2 and 2 to 5 both select from the offset of 2 up
// to that of 5.
base::Result<void> AccessibleActions::select(const AccessibleNode& node, int start, int end)
{
    auto entry = editedEntry(node);
    if (!entry)
        return entry.error();
    std::size_t from = byteOffset(**entry, std::min(start, end)), to = byteOffset(**entry, std::max(start, end));
    return m_input.driver().select(**entry, {from, to - from});
}

}
