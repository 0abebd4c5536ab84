#pragma once

// FormTextFieldDelegate: how the form screens (login, sign-up, search, new event, profile)
// answer the keyboard's return key: the field gives up the keyboard and the return is
// accepted. A form screen derives from it and sets itself as its fields' delegate:
//
//   class LoginViewController : public ToolkitViewController, public FormTextFieldDelegate { ... };
//   emailTextField->setDelegate(this);
//
// A screen that needs more of the delegate overrides the other questions; the return key
// stays the same everywhere.

#include "kit/TextField.h"

class FormTextFieldDelegate : public kit::TextFieldDelegate {
public:
    bool textFieldShouldReturn(kit::TextField& textField) override
    {
        textField.resignFirstResponder();
        return true;
    }
};
