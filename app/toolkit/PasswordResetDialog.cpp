/*
 * Asks for an e-mail address in an alert, sends it to the record store and reports the outcome on
 * the same screen. The alert's action reads the field and calls requestPasswordReset, whose
 * completion picks one of two further alerts. Ownership changes on the way: the screen is held
 * weakly while the dialog is open, and shared once a request is under way.
 */
#include "app/toolkit/PasswordResetDialog.h"

#include "kit/AlertController.h"
#include "kit/TextField.h"
#include "kit/Localization.h"

#include <memory>
#include <string>

namespace {

void requestPasswordReset(std::shared_ptr<ToolkitViewController> screen, store::RecordStore& recordStore,
                          std::string email)
{
    // The address is captured by copy because the success text needs it when the answer comes.
    recordStore.requestPasswordReset(email, [screen, email](base::Result<void> answer) {
        if (!answer) {
            screen->createAlert(kit::localized("PasswordResetDialog", "Error has ocurred during reset password process"),
                                ToolkitViewController::messageOr(answer.error(), kit::localized("PasswordResetDialog", "Sorry, error has occurred")));
            return;
        }
        screen->createAlert(kit::localized("PasswordResetDialog", "Reset password"),
                            kit::filledIn(kit::localized("PasswordResetDialog", "Check %1 email inbox and follow the provided instructions"), {email}));
    });
}

}

void presentPasswordResetDialog(ToolkitViewController& screen, store::RecordStore& recordStore)
{
    auto alert = kit::AlertController::make(kit::localized("PasswordResetDialog", "Reset password"), kit::localized("PasswordResetDialog", "Enter your email address"), kit::AlertControllerStyle::alert);
    // The action below reads this field with front(), so a field added ahead of it would be sent
    // instead.
    alert->addTextField([](kit::TextField& field) {
        field.setPlaceholder(kit::localized("PasswordResetDialog", "Email"));
        field.setKeyboardType(kit::KeyboardType::emailAddress);
    });
    // The alert owns its actions: they hold it, and the screen, weakly.
    std::weak_ptr<kit::AlertController> weakAlert = alert;
    std::weak_ptr<kit::ViewController> weakScreen = screen.weak_from_this();
    // The store is captured by reference and must outlive the alert.
    alert->addAction(kit::AlertAction::make(
        kit::localized("PasswordResetDialog", "Reset password"), kit::AlertActionStyle::defaultStyle, [weakAlert, weakScreen, &recordStore] {
            auto shown = weakAlert.lock();
            // The cast holds because weakScreen was made from a ToolkitViewController; an expired
            // screen gives null, which the test below catches.
            auto alive = std::static_pointer_cast<ToolkitViewController>(weakScreen.lock());
            if (shown && alive)
                requestPasswordReset(alive, recordStore, shown->textFields().front()->text());
        }));
    alert->addAction(kit::AlertAction::make(kit::localized("PasswordResetDialog", "Cancel"), kit::AlertActionStyle::cancel));
    screen.present(alert, kit::Animated::yes);
}
