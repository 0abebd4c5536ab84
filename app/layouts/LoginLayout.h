#pragma once

// LoginLayout: the interface description of the login screen on the 375 x 667 canvas.
//
//   attachLayout(*screen, buildLoginLayout);   // app/assembly, where the screen is made
//
// It builds the views, points the screen's elements at them (userTextField,
// passwordTextField), makes the screen its fields' delegate, and wires the buttons to the
// screen's actions. Every element carries the accessibility identifier of its member or
// action, so tests and the shell find them:
//
//   "userTextField"           text field, placeholder "User", the standard keyboard
//   "passwordTextField"       text field, placeholder "Password", secure entry
//   "loginButton"             "Log in"                  -> loginButton()
//   "newUserButton"           "New user"                -> newUserButton()
//   "recoveryPasswordButton"  "Forgot your password?"   -> recoveryPasswordButton()

#include <memory>

namespace kit {
class View;
}
class LoginViewController;

std::shared_ptr<kit::View> buildLoginLayout(LoginViewController& screen);
