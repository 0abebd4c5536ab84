#pragma once

// NewUserLayout: the interface description of the sign-up form on the 375 x 667 canvas.
//
//   attachLayout(*screen, buildNewUserLayout);   // app/assembly, where the screen is made
//
// It builds the views, points the screen's elements at them, makes the screen its
// fields' delegate, wires the controls to the screen's actions, and puts the cancel
// button and the title in the screen's navigation item (the form comes in a navigation
// stack of its own, app/assembly/Navigation). Accessibility identifiers equal the member or action
// names:
//
//   "newImageView"          image view, 140 x 140, centred at the top, aspect fill
//   "newUploadPhotoButton"  "Choose photo" under the image     -> newUploadPhotoButton()
//   "newNameTextField"      placeholder "Name"
//   "newSurnameTextField"   placeholder "Surname"
//   "newUserTextField"      placeholder "User"
//   "newPasswordTextField"  placeholder "Password", secure entry
//   "newEmailTextField"     placeholder "Email", the e-mail keyboard
//   "birthdayTextField"     placeholder "Birthday"; starting to edit it -> birthdayTextFieldEditing()
//   "signUpButton"          "Sign up"                          -> signUpButton()
//   cancel bar button       "Cancel", left in the bar          -> cancelButton()
//
// The fields lie flat (no border style of their own), so that the hairlines of
// topBottomBorder are their borders.

#include <memory>

namespace kit {
class View;
}
class NewUserViewController;

std::shared_ptr<kit::View> buildNewUserLayout(NewUserViewController& screen);
