#include "accounts/LoginViewController.h"

#include "app/toolkit/PasswordResetDialog.h"

#include "kit/AlertController.h"
#include "kit/NavigationController.h"
#include "kit/TextField.h"

LoginViewController::LoginViewController(store::RecordStore& recordStore) : m_recordStore(recordStore) {}

std::shared_ptr<LoginViewController> LoginViewController::self()
{
    return std::static_pointer_cast<LoginViewController>(shared_from_this());
}


void LoginViewController::viewDidLoad()
{
    ToolkitViewController::viewDidLoad();
    hideKeyboardWhenTappingAround();
}

void LoginViewController::viewWillAppear(kit::Animated animated)
{
    ToolkitViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void LoginViewController::viewDidAppear(kit::Animated animated)
{
    ToolkitViewController::viewDidAppear(animated);
    if (m_recordStore.currentUser())
        performSegue("fromLoginToMain");
}

bool LoginViewController::infoCompleted()
{
    if (userTextField->text().empty() || passwordTextField->text().empty()) {
        createAlert("Authentication failed", "Invalid username and password. Try again.");
        return false;
    }
    return true;
}

void LoginViewController::loginButton()
{
    if (!infoCompleted())
        return;
    startActivityIndicator();
    // The screen stays alive until the answer, so that the indicator's stop always comes.
    m_recordStore.logIn(userTextField->text(), passwordTextField->text(),
                        [screen = self()](base::Result<store::UserAccountPtr> answer) {
                            screen->stopActivityIndicator();
                            screen->showLoginAnswer(answer);
                        });
}

void LoginViewController::showLoginAnswer(const base::Result<store::UserAccountPtr>& answer)
{
    if (!answer) {
        createAlert("Login Error", messageOr(answer.error(), "Error! Try again, please"));
        return;
    }
    performSegue("fromLoginToMain");
}

void LoginViewController::newUserButton() { performSegue("fromLoginToNewUser"); }

void LoginViewController::recoveryPasswordButton() { presentPasswordResetDialog(*this, m_recordStore); }
