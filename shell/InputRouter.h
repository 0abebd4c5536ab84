#pragma once

// InputRouter: turns a person's clicks, drags, keys and wheel turns on the canvas into the
// kit's user actions, through kit::UserDriver, the same calls the tests make. It decides
// nothing about screens: it finds what lies under the pointer (through the Scene) and
// hands the input to the driver, which refuses what a person could not do (touches
// ignored, hidden, disabled, not on the current screen). A refused input changes nothing;
// every method returns the driver's answer so the canvas can show a short cue.
//
//   click        a control, text field or view (its tap recogniser), a table row, a bar
//                button, the back button, an alert action, a list-picker row, a step of a
//                date-picker spinner (in the keyboard's place or in a screen), a revealed
//                row action
//   drag         sideways over a table row: reveals its actions; down at a table's top:
//                pull to refresh; otherwise scrolls the table under the start point
//                (followDrag scrolls it while the pointer moves; the drag's end then only
//                checks for a pull)
//   pan          sideways over a view under a pan recogniser (a side menu's front
//                screen): beginPan when the pointer has moved far enough, followPan as it
//                moves, endPan at the release; a leftward drag over a table row with
//                actions stays a row swipe
//   scroll       a wheel turn: moves a picker's rows or spinner, scrolls a table, or zooms
//                a map around the pointer
//   maps         a click on a map taps it (a pin opens its callout); a drag pans it
//                (followMapDrag moves it with the pointer)
//   rowActions   the titles of a row's actions (the canvas offers them in a context menu),
//                then chooseRowAction runs the chosen one
//
// Keys go to the first responder: a text field, a text view or a search bar (the text
// entries). A press on an entry starts editing it and places the caret where it fell;
// moving with the button down selects from there; a double click selects a word. The caret
// keys move by the entry's own layout (TextEntryLayout): by character, word and line.
// Everything goes through the driver's editing calls, which refuse an entry that is hidden,
// covered or not being edited.
//
// The desktop's own keys: Tab and Shift+Tab move the keyboard from stop to stop of the
// current screen in reading order (KeyboardFocus: text entries, buttons, switches, bar
// buttons; an alert's fields and actions), and Space or Enter presses a ringed stop. Enter
// in an alert otherwise chooses its default action (the one action that does not cancel;
// the cancel action when there is no other), Escape its cancel action (the one action of an
// alert that has only one, "OK"; an action sheet without one closes). Escape during a wait
// presses its "Cancel". While a search bar is edited, Up and Down move through the
// suggestions listed under it, Enter chooses one and Escape goes back. A click puts the
// ring away. While a picker stands in for the keyboard the arrow
// keys and Page keys spin it (Left and Right choose a date picker's wheel), a vertical drag
// spins it a row per row height, and Escape ends the editing.

#include "shell/KeyboardFocus.h"
#include "shell/Scene.h"

#include "base/Result.h"
#include "kit/ScrollView.h"
#include "kit/TextInput.h"
#include "kit/UserDriver.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class InputRouter {
public:
    explicit InputRouter(Scene& scene) : m_scene(scene) {}

    base::Result<void> click(kit::Point point);
    // From `from` to `to`, screen points.
    enum class Followed { no, yes };
    base::Result<void> drag(kit::Point from, kit::Point to, Followed followed = Followed::no);
    // While a vertical drag that started at `from` is under way: the pointer moved `dy`
    // points down since the last call, and the table under `from` follows it.
    base::Result<void> followDrag(kit::Point from, double dy);
    // A sideways drag that started at `from`, `dx` points so far; refused (and left to
    // drag()) when nothing there follows a drag or it is a row swipe.
    base::Result<void> beginPan(kit::Point from, double dx);
    // The pointer is `translation` away from where the pan began, moving at `velocity`
    // (points per second); the pan follows on the view it began on.
    base::Result<void> followPan(kit::Point translation, kit::Point velocity);
    base::Result<void> endPan(kit::Point velocity);
    bool isPanning() const { return !m_panned.expired(); }

    // While a drag that started on a map at `from` is under way: the pointer moved by
    // `delta` points since the last call, and the map follows it.
    base::Result<void> followMapDrag(kit::Point from, kit::Point delta);
    bool isOverMap(kit::Point point) { return m_scene.mapAt(point).has_value(); }
    // A wheel turn over `point`: `steps` notches down (negative: up).
    base::Result<void> scroll(kit::Point point, int steps);

    base::Result<std::vector<std::string>> rowActions(kit::Point point);
    base::Result<void> chooseRowAction(kit::Point point, const std::string& title);

    base::Result<void> typeText(const std::string& text);
    base::Result<void> pressReturn();
    base::Result<void> deleteBackward();
    base::Result<void> deleteForward();

    // A press on a text entry: starts editing it and places the caret at `point` (with
    // Shift, extends the selection there; with OnSelection::keep a press inside the
    // selection keeps it, as a right click does). None when no text entry lies there.
    enum class OnSelection { replace, keep };
    std::optional<base::Result<void>> pressText(kit::Point point, kit::Selecting selecting,
                                               OnSelection onSelection = OnSelection::replace);
    // The pointer, with the button down, at `point`: the selection of the entry being
    // edited runs from where the press fell to here.
    base::Result<void> dragText(kit::Point point);
    // A double click: selects the word under `point` in the entry being edited.
    base::Result<void> selectWord(kit::Point point);

    enum class CaretMove { previousCharacter, nextCharacter, previousWord, nextWord, lineStart, lineEnd, lineUp, lineDown, textStart, textEnd };
    base::Result<void> moveCaret(CaretMove move, kit::Selecting selecting);
    base::Result<void> selectAll();
    // The selected text, for the clipboard; refused for a secure entry or no selection.
    base::Result<std::string> copy();
    base::Result<std::string> cut();
    base::Result<void> paste(const std::string& text);
    base::Result<void> undo();
    base::Result<void> redo();
    // Whether the entry being edited has a selection (the context menu offers delete), and
    // one that may leave it (cut and copy: not from a secure entry).
    bool hasSelection() const;
    bool canCopy() const;
    bool isEditingText() const;

    using Direction = KeyboardFocus::Direction;
    base::Result<void> focusNext(Direction direction);
    // Space or Enter on the ringed stop; none when nothing is ringed.
    std::optional<base::Result<void>> pressRinged();
    // Where the ring is on the screen, to draw it; none when nothing is ringed.
    std::optional<QRectF> ringFrame();
    // The stop the ring is on; none when nothing is ringed.
    std::optional<KeyboardFocus::Stop> ringedStop() { return m_focus.ringed(m_scene, m_driver); }
    // The keyboard straight to `stop`, as a screen reader moves it there.
    base::Result<void> focusOn(const KeyboardFocus::Stop& stop) { return m_focus.moveTo(m_scene, m_driver, stop); }
    // Enter and Escape in an alert; none when no alert shows.
    std::optional<base::Result<void>> alertReturn();
    std::optional<base::Result<void>> alertEscape();
    // Keys while a picker stands in for the keyboard: `steps` rows (or wheel steps) on, a
    // wheel to the left or right, or the end of the editing. None when no picker shows.
    std::optional<base::Result<void>> spinPicker(int steps);
    std::optional<base::Result<void>> choosePickerWheel(int by);
    std::optional<base::Result<void>> endPickerEditing();
    // Escape during a wait presses its way out (a "Cancel" the kit lets through while the
    // rest ignores touches); none when nothing waits.
    std::optional<base::Result<void>> leaveWait();
    // While a search bar is being edited, the table of its suggestions on the same screen:
    // Up and Down move a highlight through its rows (`by` rows on), Enter chooses the
    // highlighted row as a click on it does, and Escape goes back. None while no search
    // bar is edited (or, for Enter, nothing is highlighted; for Escape, there is no back).
    std::optional<base::Result<void>> moveThroughSuggestions(int by);
    std::optional<base::Result<void>> chooseSuggestion();
    std::optional<base::Result<void>> leaveSearch();

    // How much one wheel notch up zooms a map in.
    static constexpr double wheelZoom = 1.25;
    // How far one wheel notch scrolls a table, in points.
    static constexpr double wheelStep = 40;
    // A drag shorter than this (points) is a click.
    static constexpr double dragThreshold = 8;

    kit::UserDriver& driver() { return m_driver; }

private:
    struct EntryHit {
        kit::TextInput* entry = nullptr;
        kit::Point local;
    };
    std::optional<EntryHit> entryAt(kit::Point point);
    kit::TextInput* editedEntry() const;
    base::Result<void> spinPickerBy(kit::View& inputView, double dy);
    void chooseWheelUnder(const Scene::InputArea& area, kit::Point point);
    base::Result<void> tapView(kit::View& view);
    base::Result<void> scrollTable(kit::TableView& table, double dy);
    base::Result<void> scrollContent(kit::Point point, double dy);
    kit::ScrollView* scrollViewAt(kit::Point point);
    base::Result<void> spinInPlace(kit::DatePicker& picker, kit::Point local, int steps);
    kit::TableView* suggestionsTable() const;

    Scene& m_scene;
    kit::UserDriver m_driver;
    // Where the press that selects text fell, in the entry's bounds.
    std::size_t m_selectionAnchor = 0;
    KeyboardFocus m_focus;
    // The part of a picker drag not yet a whole row.
    double m_pickerDragRest = 0;
    // The view a pan began on: the front moves away from under the pointer as it follows.
    std::weak_ptr<kit::View> m_panned;
};

}
