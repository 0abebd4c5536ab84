/*
 * Sends the two filled fields to the record store and, on success, sets off the pass over the
 * user's private events and performs the segue to the main screen. The same move starts from
 * viewDidAppear when the store already has a current user. The ticket from beginWait travels into
 * the answer's callback, where endWait decides whether the answer still counts.
 */
#include "accounts/LoginViewController.h"

#include "app/toolkit/ScreenAction.h"
#include "backend/EventOperations.h"
#include "base/Log.h"

#include "app/toolkit/PasswordResetDialog.h"

#include "kit/AlertController.h"
#include "kit/NavigationController.h"
#include "kit/TextField.h"
#include "kit/Localization.h"

LoginViewController::LoginViewController(store::RecordStore& recordStore) : m_recordStore(recordStore) {}


void LoginViewController::viewDidLoad()
{
    ToolkitViewController::viewDidLoad();
    hideKeyboardWhenTappingAround();
}

void LoginViewController::viewWillAppear(kit::Animated animated)
{
    ToolkitViewController::viewWillAppear(animated);
    // The bar stays hidden until another screen shows it again, as UserProfileViewController does
    // in its viewDidAppear.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void LoginViewController::viewDidAppear(kit::Animated animated)
{
    ToolkitViewController::viewDidAppear(animated);
    // Checked at each appearance, not once at load, so coming back from the sign-up form with a
    // new account moves on as well.
    if (m_recordStore.currentUser())
        moveOnToMain();
}

void LoginViewController::moveOnToMain()
{
    // Private events that an earlier version saved readable by everyone become their
    // creator's again, once this user is logged in; nothing waits for it.
    tightenOwnPrivateEvents(m_recordStore, [](base::Result<int> tightened) {
        // A result of 0 logs nothing; only a failure or a positive count leaves a line.
        if (!tightened)
            base::log("Private events could not be made private: " + tightened.error().message);
        else if (*tightened > 0)
            base::log("Private events made private: " + std::to_string(*tightened));
    });
    performSegue("fromLoginToMain");
}

bool LoginViewController::infoCompleted()
{
    if (userTextField->text().empty() || passwordTextField->text().empty()) {
        createAlert(kit::localized("LoginViewController", "Authentication failed"), kit::localized("LoginViewController", "Invalid username and password. Try again."));
        return false;
    }
    return true;
}

void LoginViewController::loginButton()
{
    // An incomplete form ends here, after infoCompleted has shown its alert, so no wait is begun
    // that would need ending.
    if (!infoCompleted())
        return;
    // The screen stays alive until the answer, so that the indicator's stop always comes;
    // after a Cancel the answer is dropped and the screen stays as it was.
    m_recordStore.logIn(userTextField->text(), passwordTextField->text(),
                        [screen = sharedScreen(*this), ticket = beginWait()](base::Result<store::UserAccountPtr> answer) {
                            if (!screen->endWait(ticket))
                                return;
                            screen->showLoginAnswer(answer);
                        });
}

void LoginViewController::showLoginAnswer(const base::Result<store::UserAccountPtr>& answer)
{
    if (!answer) {
        createAlert(kit::localized("LoginViewController", "Login Error"), messageOr(answer.error(), kit::localized("LoginViewController", "Error! Try again, please")));
        return;
    }
    moveOnToMain();
}

void LoginViewController::newUserButton() { performSegue("fromLoginToNewUser"); }

void LoginViewController::recoveryPasswordButton() { presentPasswordResetDialog(*this, m_recordStore); }
