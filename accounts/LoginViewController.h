#pragma once

// LoginViewController: the entry screen. A registered user logs in with user name and
// password; a new user goes on to the sign-up form ("fromLoginToNewUser"); a user who
// forgot the password asks the store to mail a reset link. Whenever the screen has
// appeared while the store client holds a logged-in account (a login kept from an earlier
// run, or the account just created by sign-up) it moves on to the main screen by itself
// ("fromLoginToMain"). Moving on, it sets off the tightening of the user's own private
// events that an earlier version stored readable by everyone (backend/EventOperations,
// tightenOwnPrivateEvents): the log tells how many, or why none could be.
//
//   auto login = makeLoginScreen(store);   // app/assembly/Navigation: with its layout and transitions
//
// The layout comes from app/layouts/LoginLayout. The screen talks to the RecordStore it was
// given (the process's shared client by default).
//
// Texts shown:
//   empty user name or password   "Authentication failed" / "Invalid username and password. Try again."
//   a failed login                "Login Error" / the store's message, else "Error! Try again, please"
//   the reset dialog (app/toolkit/PasswordResetDialog, shared with the profile)
//                                 "Reset password" / "Enter your email address", a field "Email",
//                                 actions "Reset password" and "Cancel"
//   a failed reset                "Error has ocurred during reset password process" / the store's
//                                 message, else "Sorry, error has occurred"
//   a reset sent                  "Reset password" / "Check <address> email inbox and follow the
//                                 provided instructions"
//
// Nothing is trimmed: a field of spaces counts as filled and is sent as typed. A login
// freezes the application with the busy indicator until its answer, or until the person
// cancels the wait ("Cancel", Escape), which leaves the screen as it was and drops the
// answer; a reset does not freeze it. Enter in the password field logs in.

#include "app/toolkit/FormTextFieldDelegate.h"
#include "app/toolkit/ToolkitViewController.h"

#include "store/client/RecordStore.h"

#include <string>

namespace kit {
class TextField;
}

class LoginViewController : public ToolkitViewController, public FormTextFieldDelegate {
public:
    explicit LoginViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // View elements, set by the layout when the view loads; the view tree owns them.
    kit::TextField* userTextField = nullptr;
    kit::TextField* passwordTextField = nullptr;

    // Actions.
    void loginButton();
    void newUserButton();
    void recoveryPasswordButton();
    // Whether both fields are filled; shows "Authentication failed" when not.
    bool infoCompleted();

protected:
    void viewDidLoad() override;
    void viewWillAppear(kit::Animated animated) override;
    void viewDidAppear(kit::Animated animated) override;

private:
    // "fromLoginToMain", after setting off the tightening of the user's private events.
    void moveOnToMain();
    void showLoginAnswer(const base::Result<store::UserAccountPtr>& answer);

    store::RecordStore& m_recordStore;
};
