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
//   scroll       a wheel turn: moves a picker's rows or spinner, or scrolls a table
//   rowActions   the titles of a row's actions (the canvas offers them in a context menu),
//                then chooseRowAction runs the chosen one
//
// Keys go to the first responder: a text field, a text view or a search bar.

#include "shell/Scene.h"

#include "base/Result.h"
#include "kit/UserDriver.h"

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
    // A wheel turn over `point`: `steps` notches down (negative: up).
    base::Result<void> scroll(kit::Point point, int steps);

    base::Result<std::vector<std::string>> rowActions(kit::Point point);
    base::Result<void> chooseRowAction(kit::Point point, const std::string& title);

    base::Result<void> typeText(const std::string& text);
    base::Result<void> pressReturn();
    base::Result<void> deleteBackward();

    // How far one wheel notch scrolls a table, in points.
    static constexpr double wheelStep = 40;
    // A drag shorter than this (points) is a click.
    static constexpr double dragThreshold = 8;

    kit::UserDriver& driver() { return m_driver; }

private:
    base::Result<void> tapView(kit::View& view);
    base::Result<void> scrollTable(kit::TableView& table, double dy);
    base::Result<void> spinInPlace(kit::DatePicker& picker, kit::Point local, int steps);

    Scene& m_scene;
    kit::UserDriver m_driver;
};

}
