#include "shell/InputRouter.h"

#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/Switch.h"
#include "kit/TapGestureRecognizer.h"
#include "kit/TextField.h"
#include "kit/TextView.h"

namespace shell {

bool InputRouter::isRefusingInput() { return kit::Application::shared().isIgnoringInteractionEvents(); }

bool InputRouter::click(kit::Point point)
{
    if (isRefusingInput())
        return false;
    Scene::Target target = m_scene.targetAt(point);
    switch (target.kind) {
    case Scene::Target::Kind::nothing:
        return false;
    case Scene::Target::Kind::view:
        return tapView(*target.view);
    case Scene::Target::Kind::barItem:
        return target.barItem->press();
    case Scene::Target::Kind::backButton:
        return target.navigation->backButtonPressed();
    case Scene::Target::Kind::alertAction:
        return target.alert->chooseAction(target.actionTitle).ok();
    case Scene::Target::Kind::pickerRow:
        return target.row >= 0 && target.picker->settleOnRow(target.row, 0);
    }
    return false;
}

// The control nearest the hit takes the tap; otherwise the nearest tap recogniser on the
// way up does (a screen's "tap anywhere to dismiss the keyboard").
bool InputRouter::tapView(kit::View& view)
{
    for (kit::View* step = &view; step; step = step->superview()) {
        if (auto* button = dynamic_cast<kit::Button*>(step))
            return button->tap();
        if (auto* field = dynamic_cast<kit::TextField*>(step))
            return field->tap();
        if (auto* control = dynamic_cast<kit::Switch*>(step))
            return control->toggleByPerson();
        if (auto* textView = dynamic_cast<kit::TextView*>(step))
            return textView->tap();
    }
    for (kit::View* step = &view; step; step = step->superview()) {
        for (const auto& recognizer : step->gestureRecognizers()) {
            if (auto* tap = dynamic_cast<kit::TapGestureRecognizer*>(recognizer.get()); tap && tap->tap())
                return true;
        }
    }
    return false;
}

bool InputRouter::typeText(const std::string& text)
{
    if (isRefusingInput() || text.empty())
        return false;
    if (auto* field = dynamic_cast<kit::TextField*>(kit::View::firstResponder()))
        return field->typeText(text);
    if (auto* textView = dynamic_cast<kit::TextView*>(kit::View::firstResponder()))
        return textView->typeText(text);
    return false;
}

bool InputRouter::pressReturn()
{
    if (isRefusingInput())
        return false;
    if (auto* field = dynamic_cast<kit::TextField*>(kit::View::firstResponder()))
        return field->pressReturn();
    if (auto* textView = dynamic_cast<kit::TextView*>(kit::View::firstResponder()))
        return textView->typeText("\n");
    return false;
}

bool InputRouter::deleteBackward()
{
    if (isRefusingInput())
        return false;
    if (auto* field = dynamic_cast<kit::TextField*>(kit::View::firstResponder()))
        return field->deleteBackward();
    if (auto* textView = dynamic_cast<kit::TextView*>(kit::View::firstResponder()))
        return textView->deleteBackward();
    return false;
}

bool InputRouter::scroll(kit::Point point, int steps)
{
    if (isRefusingInput() || steps == 0)
        return false;
    Scene::Target target = m_scene.targetAt(point);
    if (target.kind == Scene::Target::Kind::pickerRow) {
        int rows = target.picker->numberOfRows(0);
        int row = std::clamp(target.picker->selectedRow(0) + steps, 0, std::max(0, rows - 1));
        return rows > 0 && target.picker->settleOnRow(row, 0);
    }
    return false;
}

}
