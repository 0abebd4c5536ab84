#include "shell/InputRouter.h"

#include "shell/DatePickerPanel.h"

#include "kit/Control.h"
#include "kit/SearchBar.h"
#include "kit/TextField.h"
#include "kit/TextView.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

base::Error nothingThere() { return base::Error{base::ErrorCode::notFound, "nothingThere", "Nothing under the pointer takes that"}; }

base::Result<void> fromBool(bool taken, const char* what)
{
    if (!taken)
        return base::Error{base::ErrorCode::failedPrecondition, "refused", std::string(what) + " did not take the input"};
    return {};
}

}

base::Result<void> InputRouter::click(kit::Point point)
{
    Scene::Target target = m_scene.targetAt(point);
    switch (target.kind) {
    case Scene::Target::Kind::nothing:
        return nothingThere();
    case Scene::Target::Kind::view:
        if (auto* picker = dynamic_cast<kit::DatePicker*>(target.view))
            return spinInPlace(*picker, target.local, DatePickerPanel::directionAt(*picker, target.local.y));
        return tapView(*target.view);
    case Scene::Target::Kind::barItem:
        return m_driver.tapBarButton(*target.barItem);
    case Scene::Target::Kind::backButton:
        return m_driver.tapBack(*target.navigation);
    case Scene::Target::Kind::alertAction:
        return m_driver.chooseAlertAction(*target.alert, target.actionTitle);
    case Scene::Target::Kind::pickerRow:
        if (target.row < 0)
            return nothingThere();
        return m_driver.selectPickerRow(*target.picker, target.row);
    case Scene::Target::Kind::rowAction:
        return m_driver.chooseRowAction(*target.table, target.indexPath, target.actionTitle);
    case Scene::Target::Kind::dateSpinner:
        if (target.direction == 0)
            return nothingThere();
        return m_driver.spinDatePicker(*target.datePicker, DatePickerPanel(*target.datePicker).stepped(target.column, target.direction));
    }
    return nothingThere();
}

// The control nearest the hit takes the tap, then a table row; otherwise the driver looks
// for a tap recogniser on the way up (a screen's "tap anywhere to dismiss the keyboard").
base::Result<void> InputRouter::tapView(kit::View& view)
{
    for (kit::View* step = &view; step; step = step->superview()) {
        if (auto* control = dynamic_cast<kit::Control*>(step))
            return m_driver.tap(*control);
        if (auto* textView = dynamic_cast<kit::TextView*>(step))
            return m_driver.beginEditing(*textView);
        if (auto* searchBar = dynamic_cast<kit::SearchBar*>(step))
            return m_driver.beginEditing(*searchBar);
        auto* cell = dynamic_cast<kit::TableViewCell*>(step);
        if (auto* table = cell ? dynamic_cast<kit::TableView*>(cell->superview()) : nullptr) {
            for (kit::IndexPath path : table->indexPathsForVisibleRows()) {
                if (table->cellForRow(path).get() == cell)
                    return m_driver.selectRow(*table, path);
            }
        }
    }
    return m_driver.tap(view);
}

base::Result<void> InputRouter::followDrag(kit::Point from, double dy)
{
    kit::TableView* table = m_scene.tableAt(from);
    if (!table)
        return nothingThere();
    return scrollTable(*table, -dy);
}

// A date picker laid out in a screen rather than in the keyboard's place.
base::Result<void> InputRouter::spinInPlace(kit::DatePicker& picker, kit::Point local, int steps)
{
    DatePickerPanel panel(picker);
    auto column = panel.columnAt(local.x - picker.bounds().x());
    if (!column || steps == 0)
        return nothingThere();
    return m_driver.spinDatePicker(picker, panel.stepped(*column, steps));
}

base::Result<void> InputRouter::drag(kit::Point from, kit::Point to, Followed followed)
{
    double dx = to.x - from.x, dy = to.y - from.y;
    if (std::hypot(dx, dy) < dragThreshold)
        return click(from);
    if (std::abs(dx) > std::abs(dy)) {
        // A swipe to the left reveals the row's actions; to the right, hides them again.
        auto row = m_scene.tableRowAt(from);
        if (!row)
            return nothingThere();
        if (dx > 0) {
            if (row->table->swipedRow() != row->indexPath)
                return nothingThere();
            // A tap while actions show only hides them; the driver reports no selection.
            (void)m_driver.selectRow(*row->table, row->indexPath);
            return {};
        }
        auto titles = m_driver.rowActionTitles(*row->table, row->indexPath);
        if (!titles)
            return titles.error();
        if (titles->empty())
            return base::Error{base::ErrorCode::failedPrecondition, "noRowActions", "The row has no actions"};
        m_scene.revealRowActions(*row->table, row->indexPath, row->table->swipeActions(row->indexPath));
        return {};
    }
    kit::TableView* table = m_scene.tableAt(from);
    if (!table)
        return nothingThere();
    if (dy >= kit::RefreshControl::height && table->contentOffset().y <= 0 && table->refreshControl())
        return m_driver.pullToRefresh(*table);
    if (followed == Followed::yes)
        return {};
    return scrollTable(*table, -dy);
}

base::Result<void> InputRouter::scrollTable(kit::TableView& table, double dy)
{
    if (auto touchable = m_driver.canTouch(table); !touchable)
        return touchable;
    kit::Point offset = table.contentOffset();
    return fromBool(table.scrollTo({offset.x, offset.y + dy}), "The table");
}

base::Result<void> InputRouter::scroll(kit::Point point, int steps)
{
    if (steps == 0)
        return nothingThere();
    Scene::Target target = m_scene.targetAt(point);
    if (target.kind == Scene::Target::Kind::pickerRow) {
        int rows = target.picker->numberOfRows(0);
        if (rows <= 0)
            return nothingThere();
        int row = std::clamp(target.picker->selectedRow(0) + steps, 0, rows - 1);
        return m_driver.selectPickerRow(*target.picker, row);
    }
    if (target.kind == Scene::Target::Kind::dateSpinner)
        return m_driver.spinDatePicker(*target.datePicker, DatePickerPanel(*target.datePicker).stepped(target.column, steps));
    if (auto* picker = target.kind == Scene::Target::Kind::view ? dynamic_cast<kit::DatePicker*>(target.view) : nullptr)
        return spinInPlace(*picker, target.local, steps);
    if (kit::TableView* table = m_scene.tableAt(point))
        return scrollTable(*table, steps * wheelStep);
    return nothingThere();
}

base::Result<std::vector<std::string>> InputRouter::rowActions(kit::Point point)
{
    auto row = m_scene.tableRowAt(point);
    if (!row)
        return nothingThere();
    return m_driver.rowActionTitles(*row->table, row->indexPath);
}

base::Result<void> InputRouter::chooseRowAction(kit::Point point, const std::string& title)
{
    auto row = m_scene.tableRowAt(point);
    if (!row)
        return nothingThere();
    return m_driver.chooseRowAction(*row->table, row->indexPath, title);
}

base::Result<void> InputRouter::typeText(const std::string& text)
{
    if (text.empty())
        return nothingThere();
    kit::View* responder = kit::View::firstResponder();
    if (auto* field = dynamic_cast<kit::TextField*>(responder))
        return m_driver.type(*field, text);
    if (auto* textView = dynamic_cast<kit::TextView*>(responder))
        return m_driver.type(*textView, text);
    if (auto* searchBar = dynamic_cast<kit::SearchBar*>(responder))
        return m_driver.type(*searchBar, text);
    return nothingThere();
}

base::Result<void> InputRouter::pressReturn()
{
    kit::View* responder = kit::View::firstResponder();
    if (auto* field = dynamic_cast<kit::TextField*>(responder))
        return m_driver.pressReturn(*field);
    if (auto* textView = dynamic_cast<kit::TextView*>(responder))
        return m_driver.type(*textView, "\n");
    if (auto* searchBar = dynamic_cast<kit::SearchBar*>(responder))
        return m_driver.pressSearch(*searchBar);
    return nothingThere();
}

base::Result<void> InputRouter::deleteBackward()
{
    kit::View* responder = kit::View::firstResponder();
    if (auto* field = dynamic_cast<kit::TextField*>(responder))
        return m_driver.deleteBackward(*field);
    if (auto* textView = dynamic_cast<kit::TextView*>(responder))
        return m_driver.deleteBackward(*textView);
    if (auto* searchBar = dynamic_cast<kit::SearchBar*>(responder))
        return m_driver.deleteBackward(*searchBar);
    return nothingThere();
}

}
