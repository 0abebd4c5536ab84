#pragma once

// The password-reset dialog, one for the login screen and the profile: an alert titled
// "Reset password" with the message "Enter your email address", one field (placeholder
// "Email", the e-mail keyboard) and the actions "Reset password" and "Cancel".
//
//   void LoginViewController::recoveryPasswordButton() { presentPasswordResetDialog(*this, m_recordStore); }
//
// "Reset password" sends the field's text, unchecked and untrimmed, to requestPasswordReset,
// without the busy indicator; "Cancel" sends nothing. The answer shows on `screen`:
//   a failed reset   "Error has ocurred during reset password process" / the store's
//                    message, else "Sorry, error has occurred"
//   a reset sent     "Reset password" / "Check <address> email inbox and follow the
//                    provided instructions"
// The screen stays alive until the answer has been shown.

#include "app/toolkit/ToolkitViewController.h"

#include "store/client/RecordStore.h"

void presentPasswordResetDialog(ToolkitViewController& screen, store::RecordStore& recordStore);
