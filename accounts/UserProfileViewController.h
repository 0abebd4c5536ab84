#pragma once

// UserProfileViewController: the logged-in user's account. It shows name, surname, user
// name, e-mail, birthday and photo, saves changes to them, offers the password-reset mail
// (the login screen's dialog, app/toolkit/PasswordResetDialog) and logs off back to the login
// screen ("fromUserProfileToLogin"). It sits in front of the side menu, reached through
// the menu, and wires its menu button and its drag to the container (app/toolkit/MenuWiring).
//
//   auto profile = makeUserProfileScreen(store);   // app/assembly/Navigation: with its layout and transitions
//
// The layout comes from app/layouts/UserProfileLayout. The screen talks to the RecordStore it was
// given (the process's shared client by default).
//
// Loading (when the view loads, and after each save): the store is asked for the current
// account itself (an objectId constraint on the user query), so the answer holds it however
// many accounts there are. Its "name" and "surname" fill the labels and their fields, the
// user name and e-mail their fields, "birthday" the birthday field (medium date style),
// and the "image" photo the image view when its bytes arrive. A field the account lacks
// leaves its view as it is. A failed load is logged and told in place of the fields.
//
// Saving: every field must be filled, else "Check the data" / "Enter information for each
// field" for the first empty one (name, surname, user name, e-mail, birthday). The current
// account then gets, in this order, "name", "surname", user name, e-mail, "birthday" (the
// field read back with the birthday convention of app/toolkit/DateConventions, the same as
// sign-up's, so an unchanged birthday is kept in every locale; absent when it cannot be
// read) and "image" (the shown photo as backend/PhotoUpload makes it, at most 2,048 pixels
// long, in "image.jpg"; kept as stored when no photo shows; a photo that cannot be made
// into a file is refused in the "Error de registro" alert, saving nothing). A picked photo
// is kept only at that size. The password is never touched.
//   a refused save   "Error de registro" / the store's message, else "Intentalo de nuevo,
//                    ha habido un error en los datos"; the fields keep the edits
//   a save           the log line "Datos actualizados correctamente", the profile loads
//                    again, and "Congratulations!" / "Information has been updated successfully"
//
// Log-off: logOut is sent (the client forgets the kept login at once) and
// "fromUserProfileToLogin" is taken at once, without waiting or freezing anything; the
// answer only logs "LOG_OFF" or the error. So the login screen that appears stays, and
// takes touches at once whatever the store does.
//
// Calendar feed: "Calendar feed" (beside "Change photo") asks the store for the person's
// private feed address and shows it in the alert "Calendar feed", both forms in fields a
// person can copy from: the https:// one ("calendarFeedUrl") and the webcal:// one
// ("calendarFeedWebcal"). Its "Replace address" asks the store for a new address, which
// ends the old one at once, and shows the alert again with it; "OK" closes it. A failure
// is told in the same alert's place, with the store's message.
//
// Own data: "Download my data" saves the store's zip of the person's account, events,
// joins, shares and photos in their downloads folder (backend/OwnData), then says where:
// "Your data is saved" / "Saved as PATH"; a failure "Your data was not downloaded" / the
// reason. "Delete my account" asks for the password in an alert ("Delete my account",
// "Delete" or "Cancel"); the store then removes the account with everything of it, and the
// login screen comes ("fromUserProfileToLogin"). A wrong password, or a store that cannot
// do it, leaves the person here with "Your account was not deleted" / the reason. Both
// wait with the busy indicator and its "Cancel".
//
// Mails: two switches say what the person hears of the events they joined: "Mail changes"
// (an event's new date, time or place, or its cancellation; on by default) and "Mail the
// day before" (a reminder; off by default). They show the store's choice, asked for
// with each load of the account, and take no touches until it came; a flip is saved at once, and one the
// store refuses goes back, with "Your choice was not saved" / the reason.
//
// Load and save freeze the application with the busy indicator while they run, with a
// "Cancel" (and Escape) that ends the wait and drops the answer: a cancelled save leaves
// the form as it was; a cancelled or failed load shows, in place of the fields, what
// happened and "Try again" (app/StatusPanel), which loads again.

#include "app/toolkit/FormTextFieldDelegate.h"
#include "app/toolkit/ToolkitViewController.h"

#include "kit/ImagePickerController.h"

#include "store/client/RecordStore.h"

#include <memory>
#include <string_view>

namespace kit {
class BarButtonItem;
class DatePicker;
class ImageView;
class Label;
class Switch;
class TextField;
}

class UserProfileViewController : public ToolkitViewController,
                                  public FormTextFieldDelegate,
                                  public kit::ImagePickerDelegate {
public:
    explicit UserProfileViewController(store::RecordStore& recordStore = store::RecordStore::shared());

    // View elements, set by the layout when the view loads; the view tree and the
    // navigation item own them.
    // Holds the photo, the names, "Change photo" and the fields: what a failed load
    // replaces.
    kit::View* profileFormView = nullptr;
    kit::ImageView* profileImageView = nullptr;
    kit::Label* nameLabel = nullptr;
    kit::Label* surnameLabel = nullptr;
    kit::TextField* nameTextField = nullptr;
    kit::TextField* surnameTextField = nullptr;
    kit::TextField* usernameTextField = nullptr;
    kit::TextField* emailTextField = nullptr;
    kit::TextField* birthdayTextField = nullptr;
    kit::TextField* passwordTextField = nullptr;
    kit::BarButtonItem* menuButton = nullptr;
    kit::Switch* changeMailsSwitch = nullptr;
    kit::Switch* reminderMailsSwitch = nullptr;

    // Actions.
    void loadUserProfile();
    void saveButton();
    // Whether every field is filled; shows "Check the data" when not.
    bool infoCompleted();
    void birthdayFieldEditing(kit::TextField& birthdayField);
    void datePickerValueChanged();
    void savePicker();
    // The password field's action: the field gives the keyboard back and the reset dialog
    // opens.
    void passwordTextFieldAction();
    void changePhoto();
    void loadFromLibrary();
    void takePhoto();
    void logOffButton();
    // "Calendar feed": the feed's address in its alert.
    void calendarFeedTapped();
    void downloadDataButton();
    void deleteAccountButton();
    void changeMailsSwitchChanged();
    void reminderMailsSwitchChanged();

    // The image picker's report: the uncropped original goes into profileImageView.
    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::ImagePickerInfo& info) override;

    // The birthday and password fields take no typing.
    bool shouldChangeCharacters(kit::TextField& textField, kit::TextRange range, std::string_view replacement) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(kit::Animated animated) override;

private:
    void showAccount(const store::UserAccount& account);
    void showLoadStatus(const std::string& text);
    void hideLoadStatus();
    void writeFormInto(store::UserAccount& account, store::StoredFilePtr photo) const;
    void showSaveAnswer(const base::Result<void>& answer);
    // Shows the feed's address once `ask` (find or replace) answers.
    void askCalendarFeed(void (store::RecordStore::*ask)(store::CalendarFeedCompletion));
    void showCalendarFeed(const store::CalendarFeedAddress& address);
    void deleteAccount(std::string password);
    void loadNoticeChoice();
    void showNoticeChoice(const store::NoticeChoice& choice);
    void saveNoticeChange(store::NoticeChoiceChange change);

    store::RecordStore& m_recordStore;
    // The picker of the latest editing of the birthday field; the field owns it.
    std::weak_ptr<kit::DatePicker> m_birthdayPicker;
    std::shared_ptr<kit::View> m_loadStatus;
    store::NoticeChoice m_noticeChoice;
};
