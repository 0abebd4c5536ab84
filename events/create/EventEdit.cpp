/*
 * Reads an event's record afresh and opens the edit form with it through a segue whose sender is
 * the EventEdit; eventEditOf takes that value out again in the opener's prepare.
 */
#include "events/create/EventEdit.h"

#include "backend/EventOperations.h"

#include "kit/AlertController.h"
#include "kit/Localization.h"

namespace {

void showAlert(kit::ViewController& screen, const std::string& title, const std::string& message)
{
    auto alert = kit::AlertController::make(title, message, kit::AlertControllerStyle::alert);
    alert->addAction(kit::AlertAction::make(kit::localized("EventEdit", "OK"), kit::AlertActionStyle::defaultStyle));
    screen.present(alert, kit::Animated::yes);
}

}

void beginEventEdit(kit::ViewController& opener, store::RecordStore& store, EventPtr event, std::string transition,
    std::function<void()> settled)
{
    std::weak_ptr<kit::ViewController> screen = opener.weak_from_this();
    findEvent(store, event->eventId(),
        [screen, event, transition = std::move(transition), settled = std::move(settled)](
            base::Result<store::RecordPtr> found) {
            auto alive = screen.lock();
            if (!alive)
                return;
            // Runs only after the screen is known to be alive, since the callback may use it, and
            // before the alert or the segue, so a failed lookup also ends the wait.
            settled();
            if (!found)
                showAlert(*alive, kit::localized("EventEdit", "Edit event error"), found.error().message);
            else if (!*found)
                showAlert(*alive, kit::localized("EventEdit", "This event no longer exists."), "");
            else
                alive->performSegue(transition, std::make_shared<EventEdit>(EventEdit{event, *found, nullptr, false}));
        });
}

EventEditPtr eventEditOf(const std::any& sender)
{
    // The pointer form of any_cast gives null for an empty sender or another type, where the value
    // form would throw.
    const auto* edit = std::any_cast<EventEditPtr>(&sender);
    return edit ? *edit : nullptr;
}
