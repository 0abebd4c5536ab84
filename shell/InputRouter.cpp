/*
 * Turns pointer and key input into calls on the kit's user driver. Pointer methods ask the scene
 * what lies under a point; key methods work on the first responder, the top alert, the focus ring
 * or the picker in the keyboard's place. Some state spans calls: the selection anchor serves later
 * text drags, a pan keeps the view it began on, and a picker drag keeps the part of a row not yet
 * turned. Where a result is wrapped in an optional, nullopt means the input had no meaning here
 * and another may be tried, while an error means it was refused.
 */
#include "shell/InputRouter.h"

#include "shell/DatePickerPanel.h"
#include "shell/HitTester.h"
#include "shell/QtConversions.h"
#include "shell/TextEntryLayout.h"

#include "kit/AlertController.h"
#include "kit/Application.h"
#include "kit/NavigationController.h"
#include "kit/TableView.h"
#include "kit/ViewController.h"
#include "kit/Control.h"
#include "kit/SearchBar.h"
#include "kit/TextField.h"
#include "kit/TextView.h"
#include "kit/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

base::Error nothingThere() { return base::Error{base::ErrorCode::notFound, "nothing_there", "Nothing under the pointer takes that"}; }

// Shares its code and name with nothingThere, so only the message tells the two apart.
base::Error noEntry() { return base::Error{base::ErrorCode::notFound, "nothing_there", "No text is being edited"}; }

// `point` (screen points) in the bounds of `view`, through its topmost ancestor.
kit::Point inView(const kit::View& view, kit::Point point)
{
    // convert needs a root that is the view or contains it, so the climb goes on until there is no
    // superview.
    const kit::View* top = &view;
    while (top->superview())
        top = top->superview();
    return HitTester::convert(point, *top, view);
}

// The first table shown in `view`'s tree.
kit::TableView* firstTableIn(kit::View& view)
{
    // A hidden view rules out its whole subtree. The walk is depth first, so a table nested in an
    // earlier subview wins over a later sibling.
    if (view.isHidden())
        return nullptr;
    if (auto* table = dynamic_cast<kit::TableView*>(&view))
        return table;
    for (const auto& subview : view.subviews())
        if (kit::TableView* found = firstTableIn(*subview))
            return found;
    return nullptr;
}

// For kit calls that answer with a bool: false becomes a "refused" error that names `what`.
base::Result<void> fromBool(bool taken, const char* what)
{
    if (!taken)
        return base::Error{base::ErrorCode::failedPrecondition, "refused", std::string(what) + " did not take the input"};
    return {};
}

}

base::Result<void> InputRouter::click(kit::Point point)
{
    // A click ends the key focus ring, even when nothing takes the click.
    m_focus.clear();
    // Asked before the general target, so that a map gets the tap with its own local point instead
    // of as a plain view.
    if (auto map = m_scene.mapAt(point))
        return m_driver.tapMap(*map->map, map->local);
    Scene::Target target = m_scene.targetAt(point);
    switch (target.kind) {
    case Scene::Target::Kind::nothing:
        return nothingThere();
    case Scene::Target::Kind::view:
        // Must come before tapView, which knows nothing of spinners. On the middle band the
        // direction is 0, which spinInPlace answers with nothingThere.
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
        // The middle band shows the current value, so a click there has no step to make.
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
    // The first match on the way up wins, so a button inside a cell takes the tap before the
    // cell's row does.
    for (kit::View* step = &view; step; step = step->superview()) {
        if (auto* control = dynamic_cast<kit::Control*>(step))
            return m_driver.tap(*control);
        if (auto* textView = dynamic_cast<kit::TextView*>(step))
            return m_driver.beginEditing(*textView);
        if (auto* searchBar = dynamic_cast<kit::SearchBar*>(step))
            return m_driver.beginEditing(*searchBar);
        auto* cell = dynamic_cast<kit::TableViewCell*>(step);
        // The cell's index path is found by comparing it with the cells of the visible rows. If
        // none is the same object, the climb goes on above the cell.
        if (auto* table = cell ? dynamic_cast<kit::TableView*>(cell->superview()) : nullptr) {
            for (kit::IndexPath path : table->indexPathsForVisibleRows()) {
                if (table->cellForRow(path).get() == cell)
                    return m_driver.selectRow(*table, path);
            }
        }
    }
    // The driver gets the view that was hit, not the top one the climb ended on.
    return m_driver.tap(view);
}

base::Result<void> InputRouter::followMapDrag(kit::Point from, kit::Point delta)
{
    // The map is looked up under `from` at each call and not remembered from the last one.
    auto map = m_scene.mapAt(from);
    if (!map)
        return nothingThere();
    return m_driver.dragMap(*map->map, delta);
}

// Applies one piece of a drag in progress. `dy` must be the movement since the previous call,
// because it is added to the current offset; a running total would scroll too far. It is negated
// because a drag down brings back earlier content.
base::Result<void> InputRouter::followDrag(kit::Point from, double dy)
{
    // Everything from the input area's top edge down belongs to the picker, whatever its x, so
    // content behind it does not scroll.
    if (auto area = m_scene.inputArea(); area && from.y >= area->inputOrigin.y) {
        // The wheel is chosen before the turn, since spinPicker reads the choice back from the
        // scene.
        chooseWheelUnder(*area, from);
        return spinPickerBy(*area->inputView, dy);
    }
    kit::TableView* table = m_scene.tableAt(from);
    if (!table)
        return scrollContent(from, -dy);
    return scrollTable(*table, -dy);
}

// A date picker laid out in a screen rather than in the keyboard's place.
base::Result<void> InputRouter::spinInPlace(kit::DatePicker& picker, kit::Point local, int steps)
{
    DatePickerPanel panel(picker);
    // `local` is in bounds coordinates while the panel counts from its own left edge, so the
    // bounds origin is taken off.
    auto column = panel.columnAt(local.x - picker.bounds().x());
    if (!column || steps == 0)
        return nothingThere();
    return m_driver.spinDatePicker(picker, panel.stepped(*column, steps));
}

// A drag on a date picker turns the wheel it started on (and the keys turn it after).
void InputRouter::chooseWheelUnder(const Scene::InputArea& area, kit::Point point)
{
    auto* datePicker = dynamic_cast<kit::DatePicker*>(area.inputView);
    if (!datePicker)
        return;
    // A point on no spinner leaves the earlier choice in place.
    if (auto wheel = DatePickerPanel(*datePicker).columnAt(point.x - area.inputOrigin.x))
        m_scene.setDateWheel(*datePicker, *wheel);
}

// A drag up brings the later rows to the middle, as a finger turns a wheel.
base::Result<void> InputRouter::spinPickerBy(kit::View& inputView, double dy)
{
    double rowHeight = dynamic_cast<kit::DatePicker*>(&inputView) ? DatePickerPanel::rowHeight : Scene::pickerRowHeight;
    // Only whole rows turn, and the rest waits for the next call. With rows of 36 points, a dy of
    // -20 leaves 20 and turns nothing; another -20 makes 40, which turns one row and leaves 4.
    m_pickerDragRest -= dy;
    int steps = int(m_pickerDragRest / rowHeight);
    if (steps == 0)
        return {};
    m_pickerDragRest -= steps * rowHeight;
    // spinPicker gives nullopt when the input area holds neither kind of picker.
    return spinPicker(steps).value_or(nothingThere());
}

// Settles a drag as a whole. Followed::yes means the movement was already applied piece by piece,
// so scrolling, map dragging and wheel turning are not repeated here; row swipes and pull to
// refresh, which depend on the full distance, still happen.
base::Result<void> InputRouter::drag(kit::Point from, kit::Point to, Followed followed)
{
    double dx = to.x - from.x, dy = to.y - from.y;
    // Measured diagonally; anything shorter is a click where the drag began.
    if (std::hypot(dx, dy) < dragThreshold)
        return click(from);
    if (auto area = m_scene.inputArea(); area && from.y >= area->inputOrigin.y) {
        chooseWheelUnder(*area, from);
        if (followed == Followed::yes) {
            // The part of a row left over is dropped, so it cannot add to the next drag.
            m_pickerDragRest = 0;
            return {};
        }
        auto spun = spinPickerBy(*area->inputView, dy);
        m_pickerDragRest = 0;
        return spun;
    }
    // Maps come before the sideways test, so a sideways drag moves the map and is not taken for a
    // row swipe.
    if (auto map = m_scene.mapAt(from)) {
        if (followed == Followed::yes)
            return {};
        return m_driver.dragMap(*map->map, {dx, dy});
    }
    // Strictly more sideways than vertical: an exact diagonal counts as scrolling.
    if (std::abs(dx) > std::abs(dy)) {
        // A swipe to the left reveals the row's actions; to the right, hides them again.
        auto row = m_scene.tableRowAt(from);
        if (!row)
            return nothingThere();
        if (dx > 0) {
            // A swipe to the right means something only on the row whose actions are showing.
            if (row->table->swipedRow() != row->indexPath)
                return nothingThere();
            // A tap while actions show only hides them; the driver reports no selection.
            (void)m_driver.selectRow(*row->table, row->indexPath);
            return {};
        }
        // The driver is asked before anything is revealed, so an error leaves the row closed.
        auto titles = m_driver.rowActionTitles(*row->table, row->indexPath);
        if (!titles)
            return titles.error();
        if (titles->empty())
            return base::Error{base::ErrorCode::failedPrecondition, "no_row_actions", "The row has no actions"};
        m_scene.revealRowActions(*row->table, row->indexPath, row->table->swipeActions(row->indexPath));
        return {};
    }
    // Away from a table, a followed drag succeeds if a scroll view lies under its start, as
    // followDrag has moved it. With none there, scrollContent runs just to return its error.
    kit::TableView* table = m_scene.tableAt(from);
    if (!table)
        return followed == Followed::yes && scrollViewAt(from) ? base::Result<void>{} : scrollContent(from, -dy);
    // Checked before the return for followed drags, because the pieces cannot tell how far the
    // whole pull went. The table must also be at its top and have a refresh control.
    if (dy >= kit::RefreshControl::height && table->contentOffset().y <= 0 && table->refreshControl())
        return m_driver.pullToRefresh(*table);
    if (followed == Followed::yes)
        return {};
    return scrollTable(*table, -dy);
}

base::Result<void> InputRouter::beginPan(kit::Point from, double dx)
{
    if (dx < 0) {
        // Asked of the delegate, so that asking reveals nothing.
        auto row = m_scene.tableRowAt(from);
        // A drag that starts on no row has no delegate to ask and goes on as a possible pan.
        kit::TableViewDelegate* delegate = row ? row->table->delegate() : nullptr;
        if (delegate && !delegate->editActionsForRow(*row->table, row->indexPath).empty())
            return base::Error{base::ErrorCode::failedPrecondition, "row_swipe", "A leftward drag over a row with actions swipes the row"};
    }
    Scene::Target target = m_scene.targetAt(from);
    if (target.kind != Scene::Target::Kind::view)
        return nothingThere();
    if (auto began = m_driver.beginPan(*target.view); !began)
        return began;
    // Set only once the driver has accepted the pan. The pointer is weak, so a view that goes away
    // during the pan is not kept alive, and followPan and endPan then answer nothingThere.
    m_panned = target.view->weak_from_this();
    return {};
}

base::Result<void> InputRouter::followPan(kit::Point translation, kit::Point velocity)
{
    // The locked pointer keeps the view alive through the driver call.
    auto view = m_panned.lock();
    if (!view)
        return nothingThere();
    return m_driver.movePan(*view, translation, velocity);
}

base::Result<void> InputRouter::endPan(kit::Point velocity)
{
    auto view = m_panned.lock();
    // Cleared before the driver is called, so the pan is over even if the driver refuses its end.
    m_panned.reset();
    if (!view)
        return nothingThere();
    return m_driver.endPan(*view, velocity);
}

base::Result<void> InputRouter::scrollTable(kit::TableView& table, double dy)
{
    // The scroll goes straight to the table, so the driver is asked first whether the table can be
    // touched now.
    if (auto touchable = m_driver.canTouch(table); !touchable)
        return touchable;
    kit::Point offset = table.contentOffset();
    return fromBool(table.scrollTo({offset.x, offset.y + dy}), "The table");
}

// Positive steps go towards later rows, later values and lower content. What is under the pointer
// is tried in order: pickers, a table, a map, then the scrolling screen.
base::Result<void> InputRouter::scroll(kit::Point point, int steps)
{
    if (steps == 0)
        return nothingThere();
    Scene::Target target = m_scene.targetAt(point);
    if (target.kind == Scene::Target::Kind::pickerRow) {
        int rows = target.picker->numberOfRows(0);
        // Without rows the upper bound of the clamp would be -1, below its lower bound, which
        // std::clamp does not allow.
        if (rows <= 0)
            return nothingThere();
        // Turning past an end stops there: with 5 rows and row 3 selected, 4 steps give 7, clamped
        // to 4.
        int row = std::clamp(target.picker->selectedRow(0) + steps, 0, rows - 1);
        return m_driver.selectPickerRow(*target.picker, row);
    }
    // Turns the spinner under the pointer and leaves the wheel chosen for the keys as it was.
    if (target.kind == Scene::Target::Kind::dateSpinner)
        return m_driver.spinDatePicker(*target.datePicker, DatePickerPanel(*target.datePicker).stepped(target.column, steps));
    if (auto* picker = target.kind == Scene::Target::Kind::view ? dynamic_cast<kit::DatePicker*>(target.view) : nullptr)
        return spinInPlace(*picker, target.local, steps);
    if (kit::TableView* table = m_scene.tableAt(point))
        return scrollTable(*table, steps * wheelStep);
    // The exponent is negated, so one step back multiplies by wheelZoom and one step forward
    // divides by it.
    if (auto map = m_scene.mapAt(point))
        return m_driver.zoomMap(*map->map, std::pow(wheelZoom, -steps), map->local);
    return scrollContent(point, steps * wheelStep);
}

// A screen taller than the phone (a large text size) scrolls under the pointer.
kit::ScrollView* InputRouter::scrollViewAt(kit::Point point)
{
    // Finds the nearest scroll view around the hit. Targets of other kinds, such as an alert
    // action or a bar item, find none, so the screen behind them stays still.
    Scene::Target target = m_scene.targetAt(point);
    for (kit::View* view = target.kind == Scene::Target::Kind::view ? target.view : nullptr; view; view = view->superview())
        if (auto* scroller = dynamic_cast<kit::ScrollView*>(view))
            return scroller;
    return nullptr;
}

base::Result<void> InputRouter::scrollContent(kit::Point point, double dy)
{
    kit::ScrollView* scroller = scrollViewAt(point);
    if (!scroller)
        return nothingThere();
    if (auto touchable = m_driver.canTouch(*scroller); !touchable)
        return touchable;
    kit::Point offset = scroller->contentOffset();
    return fromBool(scroller->scrollTo({offset.x, offset.y + dy}), "The screen");
}

// chooseRowAction looks the row up again from its own point, so a table that scrolls between the
// two calls may put another row there.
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
    // With no first responder the casts below give null, and the call ends in nothingThere.
    kit::View* responder = kit::View::firstResponder();
    if (auto* field = dynamic_cast<kit::TextField*>(responder))
        return m_driver.type(*field, text);
    if (auto* textView = dynamic_cast<kit::TextView*>(responder))
        return m_driver.type(*textView, text);
    if (auto* searchBar = dynamic_cast<kit::SearchBar*>(responder))
        return m_driver.type(*searchBar, text);
    return nothingThere();
}

// The first taker wins: the ringed stop, then an alert, then a highlighted suggestion, then the
// entry being edited. The alert comes before the entry because a field behind it may still be the
// first responder. An error from an earlier taker is returned and the later ones are not tried.
base::Result<void> InputRouter::pressReturn()
{
    if (auto pressed = pressRinged())
        return *pressed;
    if (auto chosen = alertReturn())
        return *chosen;
    if (auto chosen = chooseSuggestion())
        return *chosen;
    kit::View* responder = kit::View::firstResponder();
    if (auto* field = dynamic_cast<kit::TextField*>(responder))
        return m_driver.pressReturn(*field);
    // In a text view Enter is text like any other: it types a line break.
    if (auto* textView = dynamic_cast<kit::TextView*>(responder))
        return m_driver.type(*textView, "\n");
    if (auto* searchBar = dynamic_cast<kit::SearchBar*>(responder))
        return m_driver.pressSearch(*searchBar);
    return nothingThere();
}

// Null both when nothing is being edited and when the first responder is not a text entry.
kit::TextInput* InputRouter::editedEntry() const { return dynamic_cast<kit::TextInput*>(kit::View::firstResponder()); }

bool InputRouter::isEditingText() const { return editedEntry() != nullptr; }

bool InputRouter::hasSelection() const
{
    kit::TextInput* entry = editedEntry();
    return entry && entry->selectedRange().length > 0;
}

// hasSelection comes first because it proves that editedEntry is not null.
bool InputRouter::canCopy() const { return hasSelection() && !editedEntry()->isSecureTextInput(); }

std::optional<InputRouter::EntryHit> InputRouter::entryAt(kit::Point point)
{
    Scene::Target target = m_scene.targetAt(point);
    if (target.kind != Scene::Target::Kind::view)
        return std::nullopt;
    kit::Point local = target.local;
    // The point climbs along with the view, so it ends in the coordinates of the entry found. For
    // example (5, 3) in a subview with frame origin (10, 4) and bounds origin (0, 0) becomes (15,
    // 7) in its superview.
    for (kit::View* step = target.view; step; step = step->superview()) {
        if (auto* entry = dynamic_cast<kit::TextInput*>(step))
            return EntryHit{entry, local};
        // Up into the superview's bounds coordinates.
        local = {local.x - step->bounds().x() + step->frame().x(), local.y - step->bounds().y() + step->frame().y()};
    }
    return std::nullopt;
}

// Begins editing or places the caret, and sets the anchor that dragText selects from. nullopt
// means the point is on no text entry.
std::optional<base::Result<void>> InputRouter::pressText(kit::Point point, kit::Selecting selecting, OnSelection onSelection)
{
    auto hit = entryAt(point);
    if (!hit)
        return std::nullopt;
    m_focus.clear();
    kit::View& view = hit->entry->textInputView();
    // Where the press fell in the text as shown now, before editing begins and scrolls it.
    std::size_t offset = TextEntryLayout::of(view)->offsetAt(toQPointF(hit->local));
    // A press that begins editing cannot extend a selection, so `selecting` is switched off. In an
    // entry already edited, OnSelection::keep leaves a press on the selection alone, edges
    // included: with location 4 and length 3, offsets 4 to 7 change neither the caret nor the
    // anchor.
    if (!hit->entry->isEditingText()) {
        if (auto begun = tapView(view); !begun)
            return begun;
        selecting = kit::Selecting::no;
    } else if (kit::TextRange selected = hit->entry->selectedRange(); onSelection == OnSelection::keep &&
               selected.length > 0 && offset >= selected.location && offset <= selected.location + selected.length) {
        return base::Result<void>{};
    }
    if (!hit->entry->isEditingText())
        return base::Result<void>{};   // a field with a picker of its own may hand editing on
    auto placed = m_driver.placeCaret(*hit->entry, offset, selecting);
    // Read back from the entry, because when a selection is being extended its fixed end is not
    // where this press fell.
    m_selectionAnchor = hit->entry->editing().anchor();
    return placed;
}

base::Result<void> InputRouter::dragText(kit::Point point)
{
    kit::TextInput* entry = editedEntry();
    if (!entry)
        return noEntry();
    kit::View& view = entry->textInputView();
    // The scene converts the point into the view tree's coordinates first, and inView then brings
    // it into the entry's text view.
    std::size_t offset = TextEntryLayout::of(view)->offsetAt(toQPointF(inView(view, m_scene.toTree(point))));
    std::size_t anchor = m_selectionAnchor;
    // Offsets are unsigned, so the smaller one has to be the location. With the anchor at 7,
    // offset 9 gives {7, 2} and offset 3 gives {3, 4}.
    return m_driver.select(*entry, offset >= anchor ? kit::TextRange{anchor, offset - anchor} : kit::TextRange{offset, anchor - offset});
}

base::Result<void> InputRouter::selectWord(kit::Point point)
{
    auto hit = entryAt(point);
    // Selects only in an entry that is already being edited, so a press must have begun editing
    // before.
    if (!hit || !hit->entry->isEditingText())
        return noEntry();
    auto layout = TextEntryLayout::of(hit->entry->textInputView());
    kit::TextRange word = layout->wordAt(layout->offsetAt(toQPointF(hit->local)));
    // A dragText after this selects from the start of the word.
    m_selectionAnchor = word.location;
    return m_driver.select(*hit->entry, word);
}

base::Result<void> InputRouter::moveCaret(CaretMove move, kit::Selecting selecting)
{
    kit::TextInput* entry = editedEntry();
    if (!entry)
        return noEntry();
    auto layout = TextEntryLayout::of(entry->textInputView());
    const kit::TextEditing& editing = entry->editing();
    kit::TextRange selected = editing.selectedRange();
    std::size_t caret = editing.caret();
    // Only the two character moves use this: with location 4 and length 3, back goes to 4 and
    // forward to 7. The other moves start from the caret even when there is a selection.
    bool collapse = selecting == kit::Selecting::no && selected.length > 0;
    using Unit = TextEntryLayout::Unit;
    // Each case must set this, because it is dereferenced after the switch; a new CaretMove needs
    // a case of its own.
    std::optional<std::size_t> to;
    switch (move) {
    case CaretMove::previousCharacter:
        // Without Shift, a selection collapses to its edge rather than moving past it.
        to = collapse ? selected.location : layout->previous(caret, Unit::character);
        break;
    case CaretMove::nextCharacter:
        to = collapse ? selected.location + selected.length : layout->next(caret, Unit::character);
        break;
    case CaretMove::previousWord:
        to = layout->previous(caret, Unit::word);
        break;
    case CaretMove::nextWord:
        to = layout->next(caret, Unit::word);
        break;
    case CaretMove::lineStart:
        to = layout->lineStart(caret);
        break;
    case CaretMove::lineEnd:
        to = layout->lineEnd(caret);
        break;
    case CaretMove::lineUp:
        // With no line above, a multi-line entry goes to the start of its text and a single-line
        // one keeps its caret. lineDown mirrors this with the end of the text.
        to = layout->lineAbove(caret).value_or(layout->isMultiLine() ? 0 : caret);
        break;
    case CaretMove::lineDown:
        to = layout->lineBelow(caret).value_or(layout->isMultiLine() ? editing.text().size() : caret);
        break;
    case CaretMove::textStart:
        to = 0;
        break;
    case CaretMove::textEnd:
        to = editing.text().size();
        break;
    }
    return m_driver.placeCaret(*entry, *to, selecting);
}

base::Result<void> InputRouter::selectAll()
{
    kit::TextInput* entry = editedEntry();
    return entry ? m_driver.selectAll(*entry) : noEntry();
}

base::Result<std::string> InputRouter::copy()
{
    kit::TextInput* entry = editedEntry();
    if (!entry)
        return noEntry();
    // The text goes back to the caller; nothing here puts it on a clipboard.
    return m_driver.copy(*entry);
}

base::Result<std::string> InputRouter::cut()
{
    kit::TextInput* entry = editedEntry();
    if (!entry)
        return noEntry();
    return m_driver.cut(*entry);
}

base::Result<void> InputRouter::paste(const std::string& text)
{
    kit::TextInput* entry = editedEntry();
    if (!entry)
        return noEntry();
    return m_driver.paste(*entry, text);
}

base::Result<void> InputRouter::undo()
{
    kit::TextInput* entry = editedEntry();
    return entry ? m_driver.undo(*entry) : noEntry();
}

base::Result<void> InputRouter::redo()
{
    kit::TextInput* entry = editedEntry();
    return entry ? m_driver.redo(*entry) : noEntry();
}

base::Result<void> InputRouter::deleteForward()
{
    kit::TextInput* entry = editedEntry();
    return entry ? m_driver.deleteForward(*entry) : noEntry();
}

base::Result<void> InputRouter::focusNext(Direction direction) { return m_focus.move(m_scene, m_driver, direction); }

std::optional<base::Result<void>> InputRouter::pressRinged()
{
    if (!m_focus.ringed(m_scene, m_driver))
        return std::nullopt;
    // Pressed before the ring is cleared, since press works on the ringed stop.
    auto pressed = m_focus.press(m_scene, m_driver);
    // A pressed bar or alert button usually changes the screen; the ring starts afresh.
    m_focus.clear();
    return pressed;
}

std::optional<QRectF> InputRouter::ringFrame()
{
    auto stop = m_focus.ringed(m_scene, m_driver);
    if (!stop)
        return std::nullopt;
    return stop->frame;
}

// Enter chooses the one action that is not a cancel, or the cancel action when there is no other.
// With Cancel and Delete it is Delete; with Cancel, Save and Delete it is an error, since neither
// of the two stands out.
std::optional<base::Result<void>> InputRouter::alertReturn()
{
    kit::AlertController* alert = m_scene.topAlert();
    if (!alert)
        return std::nullopt;
    const kit::AlertAction* chosen = nullptr;
    int others = 0;
    for (const auto& action : alert->actions()) {
        if (action->style() == kit::AlertActionStyle::cancel)
            continue;
        ++others;
        chosen = action.get();
    }
    if (others == 0) {
        for (const auto& action : alert->actions())
            chosen = action->style() == kit::AlertActionStyle::cancel ? action.get() : chosen;
    } else if (others > 1) {
        return base::Result<void>{base::Error{base::ErrorCode::failedPrecondition, "no_default_action", "The alert has no single action that Enter would choose"}};
    }
    // Reached when the alert has no actions at all.
    if (!chosen)
        return nothingThere();
    return m_driver.chooseAlertAction(*alert, chosen->title());
}

// Tries the gentlest way out first: the cancel action, then the only action of an alert, then
// closing an action sheet without choosing anything.
std::optional<base::Result<void>> InputRouter::alertEscape()
{
    kit::AlertController* alert = m_scene.topAlert();
    if (!alert)
        return std::nullopt;
    for (const auto& action : alert->actions()) {
        if (action->style() == kit::AlertActionStyle::cancel)
            return m_driver.chooseAlertAction(*alert, action->title());
    }
    // An alert that only informs ("OK") closes with its one action.
    if (alert->preferredStyle() == kit::AlertControllerStyle::alert && alert->actions().size() == 1)
        return m_driver.chooseAlertAction(*alert, alert->actions().front()->title());
    // An alert with several actions and no cancel stays open, because closing it would need a
    // choice from the person.
    if (alert->preferredStyle() != kit::AlertControllerStyle::actionSheet)
        return base::Result<void>{base::Error{base::ErrorCode::failedPrecondition, "no_cancel_action", "The alert has no cancel action"}};
    // dismiss does not go through the driver, so the driver is asked first whether the sheet can
    // be touched.
    if (auto touchable = m_driver.canTouch(alert->view()); !touchable)
        return touchable;
    alert->dismiss(kit::Animated::yes);
    return base::Result<void>{};
}

std::optional<base::Result<void>> InputRouter::leaveWait()
{
    auto& application = kit::Application::shared();
    // The way out is looked up only while the application ignores interaction; at other times the
    // result is nullopt and the input keeps its other meanings.
    kit::View* wayOut = application.isIgnoringInteractionEvents() ? application.latestWayOut() : nullptr;
    if (!wayOut)
        return std::nullopt;
    return tapView(*wayOut);
}

kit::TableView* InputRouter::suggestionsTable() const
{
    if (!dynamic_cast<kit::SearchBar*>(kit::View::firstResponder()))
        return nullptr;
    kit::ViewController* screen = m_driver.visibleScreen();
    // view() is called only on a screen whose view is loaded, so a key press is not what loads it.
    return screen && screen->isViewLoaded() ? firstTableIn(screen->view()) : nullptr;
}

std::optional<base::Result<void>> InputRouter::moveThroughSuggestions(int by)
{
    kit::TableView* table = suggestionsTable();
    if (!table)
        return std::nullopt;
    // Suggestions are taken from the first section alone, and its rows are counted only if it
    // exists.
    int rows = table->numberOfSections() > 0 ? table->numberOfRows(0) : 0;
    if (rows == 0)
        return nothingThere();
    auto selected = table->indexPathForSelectedRow();
    // The ends do not wrap. With 5 rows and no highlight, +1 starts at row 0 and -1 at row 4; from
    // row 4, +1 stays there.
    int row = selected ? std::clamp(selected->row + by, 0, rows - 1) : (by > 0 ? 0 : rows - 1);
    // A highlight the keys move, not a choice: the choice is Enter's (or a click's).
    table->selectRow(kit::IndexPath{0, row});
    (void)table->scrollToRow(kit::IndexPath{0, row});
    return base::Result<void>{};
}

std::optional<base::Result<void>> InputRouter::chooseSuggestion()
{
    kit::TableView* table = suggestionsTable();
    auto selected = table ? table->indexPathForSelectedRow() : std::nullopt;
    // Without a highlighted row, pressReturn goes on to the search bar and presses search.
    if (!selected)
        return std::nullopt;
    return m_driver.selectRow(*table, *selected);
}

std::optional<base::Result<void>> InputRouter::leaveSearch()
{
    if (!dynamic_cast<kit::SearchBar*>(kit::View::firstResponder()))
        return std::nullopt;
    kit::NavigationController* navigation = m_driver.visibleNavigationController();
    // Going back needs a screen beneath the current one, so at least two on the stack.
    if (!navigation || navigation->viewControllers().size() < 2)
        return std::nullopt;
    return m_driver.tapBack(*navigation);
}

std::optional<base::Result<void>> InputRouter::spinPicker(int steps)
{
    auto area = m_scene.inputArea();
    if (!area || steps == 0)
        return std::nullopt;
    if (auto* picker = dynamic_cast<kit::PickerView*>(area->inputView)) {
        int rows = picker->numberOfRows(0);
        if (rows <= 0)
            return nothingThere();
        // Only the first column of a plain picker is turned, and it stops at its first and last
        // rows.
        return m_driver.selectPickerRow(*picker, std::clamp(picker->selectedRow(0) + steps, 0, rows - 1));
    }
    if (auto* datePicker = dynamic_cast<kit::DatePicker*>(area->inputView)) {
        DatePickerPanel panel(*datePicker);
        // The wheel is the one the scene holds, as set by chooseWheelUnder or choosePickerWheel.
        return m_driver.spinDatePicker(*datePicker, panel.stepped(m_scene.dateWheel(*datePicker), steps));
    }
    return std::nullopt;
}

std::optional<base::Result<void>> InputRouter::choosePickerWheel(int by)
{
    auto area = m_scene.inputArea();
    auto* datePicker = area ? dynamic_cast<kit::DatePicker*>(area->inputView) : nullptr;
    if (!datePicker)
        return std::nullopt;
    std::size_t wheels = DatePickerPanel(*datePicker).parts().size();
    std::size_t wheel = m_scene.dateWheel(*datePicker);
    // Worked out in signed numbers: an unsigned 0 moved by -1 would wrap to a huge value and clamp
    // to the last wheel instead of the first. With three wheels, 2 moved by +1 stays 2.
    m_scene.setDateWheel(*datePicker, std::size_t(std::clamp<std::ptrdiff_t>(std::ptrdiff_t(wheel) + by, 0, std::ptrdiff_t(wheels) - 1)));
    return base::Result<void>{};
}

std::optional<base::Result<void>> InputRouter::endPickerEditing()
{
    auto area = m_scene.inputArea();
    if (!area)
        return std::nullopt;
    // The dereference below relies on an input area being there only while some view is the first
    // responder.
    kit::View* responder = kit::View::firstResponder();
    if (auto touchable = m_driver.canTouch(*responder); !touchable)
        return touchable;
    return fromBool(responder->resignFirstResponder(), "The field");
}

// Tells the three entry types apart, as typeText does, whereas deleteForward hands the driver any
// TextInput.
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
