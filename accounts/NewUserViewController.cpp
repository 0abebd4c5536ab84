#include "accounts/NewUserViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/DatePickerInstallation.h"
#include "app/toolkit/ImageSourceSheet.h"
#include "app/layouts/NewUserLayout.h"
#include "app/toolkit/ScreenAction.h"

#include "kit/AlertController.h"
#include "kit/DatePicker.h"
#include "kit/ImageView.h"
#include "base/Log.h"
#include "kit/TextField.h"

#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

#include <chrono>

NewUserViewController::NewUserViewController(store::RecordStore& recordStore)
    : ToolkitViewController(TopLineRule::unlessPlaceholderIsBirthday), m_recordStore(recordStore)
{
}

std::shared_ptr<NewUserViewController> NewUserViewController::self()
{
    return std::static_pointer_cast<NewUserViewController>(shared_from_this());
}

void NewUserViewController::loadView() { setView(buildNewUserLayout(*this)); }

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
    m_birthdayPicker = installDatePicker(*birthdayTextField, DatePickerSettings::signUpBirthday(),
                                         {screenAction(*this, &NewUserViewController::savePicker), {},
                                          screenAction(*this, &NewUserViewController::datePickerValueChanged)});
}

void NewUserViewController::datePickerValueChanged()
{
    if (auto picker = m_birthdayPicker.lock())
        birthdayTextField->setText(birthdayText(picker->date()));
}

void NewUserViewController::savePicker() { birthdayTextField->resignFirstResponder(); }

bool NewUserViewController::shouldChangeCharacters(kit::TextField& textField, kit::TextRange, std::string_view)
{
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
    if (info.originalImage)
        newImageView->setImage(info.originalImage);
    picker.dismiss(kit::Animated::yes);
}

bool NewUserViewController::infoCompleted()
{
    bool incomplete = newNameTextField->text().empty() || newSurnameTextField->text().empty()
        || newUserTextField->text().empty() || newPasswordTextField->text().empty()
        || newEmailTextField->text().empty() || birthdayTextField->text().empty() || !newImageView->image();
    if (incomplete) {
        createAlert("Check fields", "Please, fill in all fields");
        return false;
    }
    return true;
}

base::Result<store::UserAccountPtr> NewUserViewController::accountFromForm() const
{
    auto account = std::make_shared<store::UserAccount>();
    account->setField("name", store::FieldValue(newNameTextField->text()));
    account->setField("surname", store::FieldValue(newSurnameTextField->text()));
    account->setUsername(newUserTextField->text());
    account->setPassword(newPasswordTextField->text());
    account->setEmail(newEmailTextField->text());
    if (auto birthday = birthdayFromText(birthdayTextField->text()))
        account->setField("birthday", store::FieldValue(std::chrono::time_point_cast<std::chrono::milliseconds>(*birthday)));
    auto jpeg = newImageView->image()->jpegData(0.0);
    if (!jpeg) {
        base::log("Error: the photo could not be encoded: " + jpeg.error().message);
        return base::Error{base::ErrorCode::invalidArgument, "image.encode", "The photo could not be prepared. Please choose another one."};
    }
    account->setField("image", store::makeStoredFile("image.jpg", std::move(*jpeg)));
    return account;
}

void NewUserViewController::signUpButton()
{
    if (!infoCompleted())
        return;
    auto account = accountFromForm();
    if (!account) {
        showSignUpAnswer(account.error());
        return;
    }
    startActivityIndicator();
    // The screen stays alive until the answer, so that the indicator's stop always comes.
    m_recordStore.signUp(*account, [screen = self()](base::Result<void> answer) {
        screen->stopActivityIndicator();
        screen->showSignUpAnswer(answer);
    });
}

void NewUserViewController::showSignUpAnswer(const base::Result<void>& answer)
{
    if (!answer) {
        createAlert("SignUp Error", messageOr(answer.error(), "Error! Try again, please"));
        return;
    }
    performSegue("fromNewUserToLogin");
}

void NewUserViewController::cancelButton() { performSegue("fromNewUserToLogin"); }
