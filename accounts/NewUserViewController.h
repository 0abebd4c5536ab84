#pragma once

// NewUserViewController: the sign-up form. The user types name, surname, user name,
// password and e-mail, picks a birthday on a date picker and a photo from the library or
// the camera; "Sign up" creates the account in the store (it is then the current user)
// and goes back to the login screen ("fromNewUserToLogin"), which moves on by itself.
// Cancel goes back the same way and sends nothing.
//
//   auto form = makeNewUserScreen(store, login);   // app/assembly/Navigation: with its layout and transitions
//
// The layout comes from app/layouts/NewUserLayout. The screen talks to the RecordStore it was
// given (the process's shared client by default).
//
// The account sent: "name", "surname", user name, password, e-mail, "birthday" (the
// field's text read back with the birthday convention of app/toolkit/DateConventions; absent
// when it cannot be read) and "image" (the shown photo as backend/PhotoUpload makes it:
// at most 2,048 pixels long, "image.jpg"). Nothing is trimmed or validated beyond being
// filled. A picked photo is kept only at that size.
//
// Texts shown:
//   incomplete form     "Check fields" / "Please, fill in all fields"
//   a failed sign-up    "SignUp Error" / the store's message, else "Error! Try again, please";
//                       the form keeps its content
//   the photo sheet     "Select image", actions "Library", "Photo", "Cancel" (app/toolkit/ImageSourceSheet,
//                       shared with the profile)
//   no camera           "Camera unavailable" / "This device has no camera."
//
// The birthday field takes text only from its picker (date mode, nothing after the moment
// it opens); "Save" on the picker's toolbar closes it, and a picker never turned leaves the
// field empty. The photo kept is the picker's full, uncropped original.

#include "app/toolkit/FormTextFieldDelegate.h"
#include "app/toolkit/ToolkitViewController.h"

#include "kit/ImagePickerController.h"

#include "store/client/RecordStore.h"

#include <memory>

namespace kit {
class DatePicker;
class ImageView;
class TextField;
}

class NewUserViewController : public ToolkitViewController,
                              public FormTextFieldDelegate,
                              public kit::ImagePickerDelegate {
public:
    explicit NewUserViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // View elements, set by the layout when the view loads; the view tree owns them.
    kit::TextField* newNameTextField = nullptr;
    kit::TextField* newSurnameTextField = nullptr;
    kit::TextField* newUserTextField = nullptr;
    kit::TextField* newPasswordTextField = nullptr;
    kit::TextField* newEmailTextField = nullptr;
    kit::ImageView* newImageView = nullptr;
    kit::TextField* birthdayTextField = nullptr;

    // Actions.
    void birthdayTextFieldEditing();
    void datePickerValueChanged();
    void savePicker();
    void newUploadPhotoButton();
    void loadFromLibrary();
    void takePhoto();
    void signUpButton();
    void cancelButton();
    // Whether every field is filled and a photo shown; shows "Check fields" when not.
    bool infoCompleted();

    // The image picker's report: the uncropped original goes into newImageView.
    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::ImagePickerInfo& info) override;

    // The birthday field takes no typing: only its picker writes it.
    bool shouldChangeCharacters(kit::TextField& textField, kit::TextRange range, std::string_view replacement) override;

protected:
    void viewDidLoad() override;

private:
    // The account the form describes; an error when the photo cannot be encoded, so that
    // nothing is signed up without it.
    base::Result<store::UserAccountPtr> accountFromForm() const;
    void showSignUpAnswer(const base::Result<void>& answer);

    store::RecordStore& m_recordStore;
    // The picker of the latest editing of the birthday field; the field owns it.
    std::weak_ptr<kit::DatePicker> m_birthdayPicker;
};
