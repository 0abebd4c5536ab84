/*
 * Collects the sign-up fields, a birthday from a date picker and a photo, and turns them into an
 * account that signUp sends to the store. infoCompleted runs first, then accountFromForm, and only
 * then does the wait begin. Failures from building the account and from the store both end in
 * showSignUpAnswer. Success and Cancel leave by the same segue to the login screen.
 */
#include "accounts/NewUserViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/DatePickerInstallation.h"
#include "app/toolkit/ImageSourceSheet.h"
#include "app/toolkit/ScreenAction.h"
#include "backend/AccountOperations.h"
#include "backend/AccountRecords.h"
#include "backend/PhotoUpload.h"

#include "kit/AlertController.h"
#include "kit/DatePicker.h"
#include "kit/ImageView.h"
#include "kit/TextField.h"
#include "kit/Localization.h"

#include "store/client/UserAccount.h"

NewUserViewController::NewUserViewController(store::RecordStore& recordStore)
    : ToolkitViewController(TopLineRule::unlessPlaceholderIsBirthday), m_recordStore(recordStore)
{
}


void NewUserViewController::viewDidLoad()
{
    ToolkitViewController::viewDidLoad();
    newImageView->layer().setCornerRadius(70);
    newImageView->layer().setMasksToBounds(true);
    for (kit::TextField* field : {newNameTextField, newUserTextField, newEmailTextField, birthdayTextField})
        topBottomBorder(*field);
    hideKeyboardWhenTappingAround();
}

void NewUserViewController::birthdayTextFieldEditing()
{
    // Each editing installs a picker and points m_birthdayPicker at it, so datePickerValueChanged
    // reads the latest one. The first action closes the field, the empty middle one does nothing,
    // and the last copies the date into it.
    m_birthdayPicker = installDatePicker(*birthdayTextField, DatePickerSettings::signUpBirthday(),
                                         {screenAction(*this, &NewUserViewController::savePicker), {},
                                          screenAction(*this, &NewUserViewController::datePickerValueChanged)});
}

void NewUserViewController::datePickerValueChanged()
{
    // Locking keeps the picker alive during the call; once the field has let it go, the text stays
    // as it is.
    if (auto picker = m_birthdayPicker.lock())
        birthdayTextField->setText(birthdayText(picker->date()));
}

void NewUserViewController::savePicker() { birthdayTextField->resignFirstResponder(); }

bool NewUserViewController::shouldChangeCharacters(kit::TextField& textField, kit::TextRange, std::string_view)
{
    // Fields are told apart by address, so each one but the birthday field accepts typing.
    return &textField != birthdayTextField;
}

void NewUserViewController::newUploadPhotoButton()
{
    presentImageSourceSheet(*this, screenAction(*this, &NewUserViewController::loadFromLibrary),
                            screenAction(*this, &NewUserViewController::takePhoto));
}

void NewUserViewController::loadFromLibrary() { presentImagePicker(*this, *this, kit::ImagePickerSourceType::photoLibrary); }

void NewUserViewController::takePhoto() { presentImagePicker(*this, *this, kit::ImagePickerSourceType::camera); }

void NewUserViewController::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                        const kit::ImagePickerInfo& info)
{
    // Only the photo as it will be uploaded is kept, never the full-size original.
    if (info.originalImage)
        newImageView->setImage(photoForUpload(info.originalImage));
    // Dismissed whether or not a photo came; without one, the picture shown before stays.
    picker.dismiss(kit::Animated::yes);
}

bool NewUserViewController::infoCompleted()
{
    // The photo counts as a required field, and a single alert covers whatever is missing without
    // naming it.
    bool incomplete = newNameTextField->text().empty() || newSurnameTextField->text().empty()
        || newUserTextField->text().empty() || newPasswordTextField->text().empty()
        || newEmailTextField->text().empty() || birthdayTextField->text().empty() || !newImageView->image();
    if (incomplete) {
        createAlert(kit::localized("NewUserViewController", "Check fields"), kit::localized("NewUserViewController", "Please, fill in all fields"));
        return false;
    }
    return true;
}

base::Result<store::UserAccountPtr> NewUserViewController::accountFromForm() const
{
    return newUserAccount(SignUpDraft{.name = newNameTextField->text(), .surname = newSurnameTextField->text(),
        .username = newUserTextField->text(), .password = newPasswordTextField->text(),
        .email = newEmailTextField->text(), .birthday = birthdayFromText(birthdayTextField->text()),
        .photo = newImageView->image()});
}

void NewUserViewController::signUpButton()
{
    if (!infoCompleted())
        return;
    // Built before beginWait, so a photo that cannot be encoded shows its error without the busy
    // indicator ever starting.
    auto account = accountFromForm();
    if (!account) {
        // The error converts to a failed base::Result<void>, so it takes the same path as a
        // refusal by the store.
        showSignUpAnswer(account.error());
        return;
    }
    // The screen stays alive until the answer, so that the indicator's stop always comes;
    // after a Cancel the answer is dropped and the form stays as it was.
    signUp(m_recordStore, *account, [screen = sharedScreen(*this), ticket = beginWait()](base::Result<void> answer) {
        if (!screen->endWait(ticket))
            return;
        screen->showSignUpAnswer(answer);
    });
}

void NewUserViewController::showSignUpAnswer(const base::Result<void>& answer)
{
    if (!answer) {
        createAlert(kit::localized("NewUserViewController", "SignUp Error"), messageOr(answer.error(), kit::localized("NewUserViewController", "Error! Try again, please")));
        return;
    }
    performSegue("fromNewUserToLogin");
}

// The login screen looks at the store's current user, not at which button led back to it: with no
// account logged in it simply stays.
void NewUserViewController::cancelButton() { performSegue("fromNewUserToLogin"); }
