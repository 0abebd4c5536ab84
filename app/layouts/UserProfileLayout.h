#pragma once

// UserProfileLayout: the interface description of the profile on the 375 x 667 canvas.
//
//   attachLayout(*screen, buildUserProfileLayout);   // app/assembly, where the screen is made
//
// It builds the views, points the screen's elements at them, makes the screen its fields'
// delegate, wires the controls to the screen's actions, and puts the title "Profile", the
// menu button and the save button in the screen's navigation item (the screen is the
// root of the side menu's front stack). Accessibility identifiers equal the member or
// action names:
//
//   "profileImageView"     image view, 140 x 140 at the top left, aspect fill
//   "nameLabel"            the name, right of the photo
//   "surnameLabel"         the surname, under the name
//   "changePhoto"          "Change photo" under the photo          -> changePhoto()
//   "nameTextField"        placeholder "Name"
//   "surnameTextField"     placeholder "Surname"
//   "usernameTextField"    placeholder "User"
//   "emailTextField"       placeholder "Email", the e-mail keyboard
//   "birthdayTextField"    placeholder "Birthday"; starting to edit it -> birthdayFieldEditing(field)
//   "passwordTextField"    placeholder "Reset password", secure entry; starting to edit
//                          it                                     -> passwordTextFieldAction()
//   "logOffButton"         "Log off" at the bottom                 -> logOffButton()
//   menu bar button        "Menu", left in the bar                 (wired by the screen)
//   save bar button        "Save", right in the bar                -> saveButton()
//
// The fields lie flat, so that the hairlines of topBottomBorder are their borders.

#include <memory>

namespace kit {
class View;
}
class UserProfileViewController;

std::shared_ptr<kit::View> buildUserProfileLayout(UserProfileViewController& screen);
