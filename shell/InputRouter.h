#pragma once

// InputRouter: turns a person's clicks, keys and wheel turns on the canvas into the kit's
// person-input entry points, the same ones the tests' user driver uses (Button::tap,
// TextField::tap / typeText / deleteBackward / pressReturn, Switch::toggleByPerson,
// BarButtonItem::press, AlertController::chooseAction, PickerView::settleOnRow, tap
// gesture recognisers). It decides nothing about screens: it only finds what lies under
// the pointer (through the Scene) and passes the input on.
//
// While the application ignores touches (a busy indicator turns), every input is refused,
// as on the phone. Each method returns whether the input reached something.

#include "shell/Scene.h"

#include <string>

namespace shell {

class InputRouter {
public:
    explicit InputRouter(Scene& scene) : m_scene(scene) {}

    bool click(kit::Point point);
    bool typeText(const std::string& text);
    bool pressReturn();
    bool deleteBackward();
    // A wheel turn over `point`: `steps` rows down (negative: up).
    bool scroll(kit::Point point, int steps);

    static bool isRefusingInput();

private:
    bool tapView(kit::View& view);

    Scene& m_scene;
};

}
