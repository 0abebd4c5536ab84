/*
 * Shows the logged-in user's account in a form, saves changes to it, and offers the password
 * reset, calendar feed, data download, log-off, account deletion and mail choices. Requests that
 * block the screen take a ticket from beginWait, and their callbacks do nothing more when endWait
 * refuses it. Loading the account swaps the form for a status panel when it fails or is cancelled,
 * and the panel's button loads again. The mail switches run beside this without a ticket, and
 * m_noticeChoice remembers the last choice the store confirmed so that a failed save can be undone
 * on screen.
 */
#include "accounts/UserProfileViewController.h"

#include "app/toolkit/DateConventions.h"
#include "app/toolkit/DatePickerInstallation.h"
#include "app/toolkit/ImageSourceSheet.h"
#include "app/toolkit/MenuWiring.h"
#include "app/toolkit/PasswordResetDialog.h"
#include "app/toolkit/ScreenAction.h"
#include "backend/AccountOperations.h"
#include "backend/NoticeChoices.h"
#include "backend/OwnData.h"
#include "backend/PhotoUpload.h"
#include "app/toolkit/StatusPanel.h"
#include "backend/RecordConversion.h"
#include "backend/Schema.h"

#include "kit/AlertController.h"
#include "kit/DatePicker.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "base/Log.h"
#include "kit/NavigationController.h"
#include "kit/Switch.h"
#include "kit/TextField.h"
#include "kit/Localization.h"

#include "store/client/RecordQuery.h"
#include "store/client/StoredFile.h"
#include "store/client/UserAccount.h"

#include <chrono>
#include <string>

UserProfileViewController::UserProfileViewController(store::RecordStore& recordStore)
    : ToolkitViewController(TopLineRule::unlessPlaceholderIsBirthday), m_recordStore(recordStore)
{
}


void UserProfileViewController::viewDidLoad()
{
    ToolkitViewController::viewDidLoad();
    // Loading starts at once and goes through hideLoadStatus, which uses profileFormView without a
    // null check, so the form must already exist here.
    loadUserProfile();
    if (profileImageView) {
        profileImageView->layer().setCornerRadius(70);
        profileImageView->layer().setMasksToBounds(true);
    }
    hideKeyboardWhenTappingAround();
    for (kit::TextField* field : {nameTextField, usernameTextField, emailTextField, birthdayTextField})
        topBottomBorder(*field);
    wireToSideMenu(*this, *menuButton);
}

void UserProfileViewController::viewDidAppear(kit::Animated animated)
{
    ToolkitViewController::viewDidAppear(animated);
    // Undoes the hiding done by the login screen, which comes before this one and leaves the bar
    // hidden.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

// Loading ---------------------------------------------------------------------------------

void UserProfileViewController::loadUserProfile()
{
    if (!m_recordStore.currentUser()) {
        base::log("Error: the profile needs a logged-in user");
        return;
    }
    // Removes the panel of an earlier failed load, so a retry waits with the form visible again.
    hideLoadStatus();
    // Runs when the person cancels the wait. It holds the screen weakly, since only the answer's
    // callback has to keep the screen alive; the panel it shows offers the retry.
    auto cancelled = [weak = weakScreen(*this)] {
        if (auto screen = weak.lock())
            screen->showLoadStatus(kit::localized("statusText", statusText::waitCancelled));
    };
    // The screen stays alive until the answer, so that the indicator's stop always comes.
    findOwnAccount(m_recordStore, [screen = sharedScreen(*this), ticket = beginWait(cancelled)](
                                      base::Result<store::UserAccountPtr> account) {
        if (!screen->endWait(ticket))
            return;
        if (!account) {
            base::log(account.error().message);
            screen->showLoadStatus(messageOr(account.error(), kit::localized("statusText", statusText::loadFailed)));
            return;
        }
        // A successful answer can still carry a null account; the fields then keep what they show
        // and no message appears.
        if (*account)
            screen->showAccount(**account);
    });
    // Beside the account, not after it: a completion never starts another request.
    loadNoticeChoice();
}

// In place of the fields: what happened to the load, and "Try again". Log off stays.
void UserProfileViewController::showLoadStatus(const std::string& text)
{
    // Clears any panel already up, so there is at most one and m_loadStatus always refers to the
    // one on screen.
    hideLoadStatus();
    // The panel takes the form's own frame, so it covers just that area and the controls outside
    // it stay usable.
    kit::Rect area = profileFormView->frame();
    m_loadStatus = makeStatusPanel(area, text, kit::localized("statusText", statusText::tryAgain), screenAction(*this, &UserProfileViewController::loadUserProfile));
    profileFormView->setHidden(true);
    view().addSubview(m_loadStatus);
}

void UserProfileViewController::hideLoadStatus()
{
    // The member is emptied before the panel is removed, which makes repeated calls harmless: a
    // second one finds null and only makes the form visible.
    if (auto panel = std::exchange(m_loadStatus, nullptr))
        panel->removeFromSuperview();
    profileFormView->setHidden(false);
}

void UserProfileViewController::showAccount(const store::UserAccount& account)
{
    // The picture may arrive after the person has left the screen. The weak pointer lets the
    // screen go in the meantime, and the late picture is then dropped.
    std::weak_ptr<kit::ViewController> weakScreen = weak_from_this();
    loadImage(account.file(schema::key::image), m_recordStore, [weakScreen](kit::ImagePtr image) {
        if (auto screen = weakScreen.lock())
            static_cast<UserProfileViewController&>(*screen).profileImageView->setImage(image);
    });
    // A name, surname or birthday missing from the account leaves its field as it was instead of
    // clearing it.
    if (auto name = account.text(schema::key::name)) {
        nameLabel->setText(*name);
        nameTextField->setText(*name);
    }
    if (auto surname = account.text(schema::key::surname)) {
        surnameLabel->setText(*surname);
        surnameTextField->setText(*surname);
    }
    // User name and e-mail come from the account's own accessors and not from optional fields, so
    // they are written unconditionally.
    usernameTextField->setText(account.username());
    emailTextField->setText(account.email());
    // Converts the stored time to the system clock's own duration, which birthdayText is given;
    // writeFormInto converts the other way, to milliseconds.
    if (auto birthday = account.date(schema::key::birthday))
        birthdayTextField->setText(birthdayText(std::chrono::time_point_cast<TimePoint::duration>(*birthday)));
}

// Saving ----------------------------------------------------------------------------------

bool UserProfileViewController::infoCompleted()
{
    // Stops at the first empty field, so several gaps raise one alert. Neither the password field
    // nor the photo is checked: that field only opens the reset dialog, and saving without a photo
    // is allowed, unlike at sign-up.
    for (kit::TextField* field : {nameTextField, surnameTextField, usernameTextField, emailTextField, birthdayTextField}) {
        if (field->text().empty()) {
            createAlert(kit::localized("UserProfileViewController", "Check the data"), kit::localized("UserProfileViewController", "Enter information for each field"));
            return false;
        }
    }
    return true;
}

void UserProfileViewController::writeFormInto(store::UserAccount& account, store::StoredFilePtr photo) const
{
    account.setField(schema::key::name, store::FieldValue(nameTextField->text()));
    account.setField(schema::key::surname, store::FieldValue(surnameTextField->text()));
    account.setUsername(usernameTextField->text());
    account.setEmail(emailTextField->text());
    // Stays empty when the text cannot be read as a birthday, and setField is then given the empty
    // optional. A readable date is cut to whole milliseconds: a time ending in 5.123456 seconds is
    // stored as 5.123.
    std::optional<store::FieldValue> birthday;
    if (auto read = birthdayFromText(birthdayTextField->text()))
        birthday = store::FieldValue(std::chrono::time_point_cast<std::chrono::milliseconds>(*read));
    account.setField(schema::key::birthday, birthday);
    // With no photo the image field is not touched, so saving the other fields never writes an
    // empty picture over it.
    if (photo)
        account.setField(schema::key::image, photo);
}

void UserProfileViewController::saveButton()
{
    if (!infoCompleted())
        return;
    store::UserAccountPtr account = m_recordStore.currentUser();
    if (!account) {
        base::log("Error: the profile needs a logged-in user");
        return;
    }
    store::StoredFilePtr photo;
    // The photo is turned into a file before writeFormInto runs, so one that cannot be encoded
    // ends the save while the account's fields are still unchanged.
    if (profileImageView->image()) {
        auto file = photoFile(profileImageView->image());
        if (!file) {
            createAlert(kit::localized("UserProfileViewController", "Error de registro"), file.error().message);
            return;
        }
        photo = *file;
    }
    writeFormInto(*account, photo);
    // Only here does the wait begin; each early return above leaves without a ticket to end.
    saveOwnAccount(m_recordStore, account, [screen = sharedScreen(*this), ticket = beginWait()](base::Result<void> answer) {
        if (!screen->endWait(ticket))
            return;
        screen->showSaveAnswer(answer);
    });
}

void UserProfileViewController::showSaveAnswer(const base::Result<void>& answer)
{
    // After a failure the form is not reloaded, so what the person typed is still there for
    // another try.
    if (!answer) {
        createAlert(kit::localized("UserProfileViewController", "Error de registro"), messageOr(answer.error(), kit::localized("UserProfileViewController", "Intentalo de nuevo, ha habido un error en los datos")));
        return;
    }
    // Reads the account back from the store. This also renews the name and surname labels, which
    // only showAccount writes; saving alone changes just the account.
    loadUserProfile();
    base::log("Datos actualizados correctamente");
    createAlert(kit::localized("UserProfileViewController", "Congratulations!"), kit::localized("UserProfileViewController", "Information has been updated successfully"));
}

// Birthday --------------------------------------------------------------------------------

void UserProfileViewController::birthdayFieldEditing(kit::TextField& birthdayField)
{
    // The picker goes onto the field passed in, while datePickerValueChanged and savePicker act on
    // birthdayTextField, so callers must pass that same field.
    m_birthdayPicker = installDatePicker(birthdayField, DatePickerSettings::profileBirthday(),
                                         {screenAction(*this, &UserProfileViewController::savePicker), {},
                                          screenAction(*this, &UserProfileViewController::datePickerValueChanged)});
}

void UserProfileViewController::datePickerValueChanged()
{
    // Does nothing once the field has released its picker, because the member only observes it.
    if (auto picker = m_birthdayPicker.lock())
        birthdayTextField->setText(birthdayText(picker->date()));
}

void UserProfileViewController::savePicker() { birthdayTextField->resignFirstResponder(); }

bool UserProfileViewController::shouldChangeCharacters(kit::TextField& textField, kit::TextRange, std::string_view)
{
    // Two fields refuse typing: the birthday is written by its picker, and the password field
    // serves only to open the reset dialog.
    return &textField != birthdayTextField && &textField != passwordTextField;
}

// Password, photo, log-off ----------------------------------------------------------------

void UserProfileViewController::passwordTextFieldAction()
{
    // Editing ends first, so the field does not keep the keyboard focus beneath the dialog.
    passwordTextField->resignFirstResponder();
    presentPasswordResetDialog(*this, m_recordStore);
}

void UserProfileViewController::changePhoto()
{
    presentImageSourceSheet(*this, screenAction(*this, &UserProfileViewController::loadFromLibrary),
                            screenAction(*this, &UserProfileViewController::takePhoto));
}

void UserProfileViewController::loadFromLibrary()
{
    presentImagePicker(*this, *this, kit::ImagePickerSourceType::photoLibrary);
}

void UserProfileViewController::takePhoto() { presentImagePicker(*this, *this, kit::ImagePickerSourceType::camera); }

void UserProfileViewController::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                           const kit::ImagePickerInfo& info)
{
    // Only the photo as it will be uploaded is kept, never the full-size original.
    if (info.originalImage)
        profileImageView->setImage(photoForUpload(info.originalImage));
    // The picker closes even when it reported no photo; the picture shown before then stays.
    picker.dismiss(kit::Animated::yes);
}

// Calendar feed ---------------------------------------------------------------------------

void UserProfileViewController::calendarFeedTapped()
{
    askCalendarFeed(&store::RecordStore::findCalendarFeed);
}

// `ask` is the store method to call, either findCalendarFeed or replaceCalendarFeed. Both take the
// same completion, so looking an address up and replacing it share the login check, the wait, the
// error alert and the display.
void UserProfileViewController::askCalendarFeed(void (store::RecordStore::*ask)(store::CalendarFeedCompletion))
{
    if (!m_recordStore.currentUser()) {
        base::log("Error: the calendar feed needs a logged-in user");
        return;
    }
    (m_recordStore.*ask)([screen = sharedScreen(*this), ticket = beginWait()](
                             base::Result<store::CalendarFeedAddress> address) {
        if (!screen->endWait(ticket))
            return;
        if (!address) {
            base::log(address.error().message);
            screen->createAlert(kit::localized("UserProfileViewController", "Calendar feed"),
                messageOr(address.error(), kit::localized("statusText", statusText::loadFailed)));
            return;
        }
        // Reached after a replacement too, so the new address appears in a fresh alert of the same
        // form.
        screen->showCalendarFeed(*address);
    });
}

void UserProfileViewController::showCalendarFeed(const store::CalendarFeedAddress& address)
{
    auto alert = kit::AlertController::make(kit::localized("UserProfileViewController", "Calendar feed"),
        kit::localized("UserProfileViewController",
            "Your calendar program can subscribe to the events you joined and created at this private address. "
            "Anyone who has it can read them."),
        kit::AlertControllerStyle::alert);
    // Adds one text field for each form of the address, with an identifier to find it by. The
    // lambda copies the text because the list being looped over is gone once the loop ends, and
    // the field may be set up later; the identifier points to a literal, which lives as long as
    // the program.
    for (const auto& [text, identifier] : {std::pair{address.url, "calendarFeedUrl"}, {address.webcal, "calendarFeedWebcal"}}) {
        alert->addTextField([text = text, identifier = identifier](kit::TextField& field) {
            field.setText(text);
            field.setAccessibilityIdentifier(identifier);
        });
    }
    // The alert does not keep the screen alive: if the screen is gone when the button is pressed,
    // nothing is asked.
    alert->addAction(kit::AlertAction::make(kit::localized("UserProfileViewController", "Replace address"), kit::AlertActionStyle::destructive,
        [weak = weakScreen(*this)] {
            if (auto screen = weak.lock())
                screen->askCalendarFeed(&store::RecordStore::replaceCalendarFeed);
        }));
    alert->addAction(kit::AlertAction::make(kit::localized("UserProfileViewController", "OK"), kit::AlertActionStyle::cancel));
    present(alert, kit::Animated::yes);
}

void UserProfileViewController::logOffButton()
{
    // The client forgets the login at once, so the login screen about to appear stays, and
    // nothing waits for the store: the person is logged off whatever it answers.
    m_recordStore.logOut([](base::Result<void> answer) { base::log(answer ? std::string("LOG_OFF") : answer.error().message); });
    performSegue("fromUserProfileToLogin");
}

// Own data --------------------------------------------------------------------------------

void UserProfileViewController::downloadDataButton()
{
    // Holds the screen until the export has answered, and the ticket keeps a cancelled export from
    // raising either alert.
    saveOwnData(m_recordStore, downloadsFolder(),
        [screen = sharedScreen(*this), ticket = beginWait()](base::Result<std::filesystem::path> saved) {
            if (!screen->endWait(ticket))
                return;
            if (!saved) {
                screen->createAlert(kit::localized("UserProfileViewController", "Your data was not downloaded"), messageOr(saved.error(), kit::localized("UserProfileViewController", "Please try again.")));
                return;
            }
            // The path takes the place of %1 in the translated text, so a translation can put it
            // wherever its grammar needs it.
            screen->createAlert(kit::localized("UserProfileViewController", "Your data is saved"), kit::filledIn(kit::localized("UserProfileViewController", "Saved as %1"), {saved->string()}));
        });
}

void UserProfileViewController::deleteAccountButton()
{
    auto alert = kit::AlertController::make(kit::localized("UserProfileViewController", "Delete my account"),
        kit::localized("UserProfileViewController", "Your account, your events, joins and shares and your photos are deleted for good. Type your password to confirm."),
        kit::AlertControllerStyle::alert);
    alert->addTextField([](kit::TextField& field) {
        field.setPlaceholder(kit::localized("UserProfileViewController", "Password"));
        field.setSecureTextEntry(true);
    });
    // The alert owns its actions: they hold it, and the screen, weakly.
    std::weak_ptr<kit::AlertController> weakAlert = alert;
    // weak_from_this yields the base class pointer, hence the static cast back to this class
    // inside the action.
    std::weak_ptr<kit::ViewController> weakScreen = weak_from_this();
    // The password is read when the button is pressed, not when the alert is built. front() is the
    // password field because it is the only one added, so a field added before it would be sent in
    // its place.
    alert->addAction(kit::AlertAction::make(kit::localized("UserProfileViewController", "Delete"), kit::AlertActionStyle::destructive, [weakAlert, weakScreen] {
        auto shown = weakAlert.lock();
        auto alive = std::static_pointer_cast<UserProfileViewController>(weakScreen.lock());
        if (shown && alive)
            alive->deleteAccount(shown->textFields().front()->text());
    }));
    alert->addAction(kit::AlertAction::make(kit::localized("UserProfileViewController", "Cancel"), kit::AlertActionStyle::cancel));
    present(alert, kit::Animated::yes);
}

void UserProfileViewController::deleteAccount(std::string password)
{
    // The password is moved on as typed, even when empty; the screen makes no check of its own and
    // shows whatever error comes back.
    deleteOwnAccount(m_recordStore, std::move(password), [screen = sharedScreen(*this), ticket = beginWait()](base::Result<void> gone) {
        if (!screen->endWait(ticket))
            return;
        if (!gone) {
            screen->createAlert(kit::localized("UserProfileViewController", "Your account was not deleted"), messageOr(gone.error(), kit::localized("UserProfileViewController", "Please try again.")));
            return;
        }
        base::log("ACCOUNT_DELETED");
        // Performed only after a successful answer, unlike at log-off: until the deletion is
        // confirmed, the person stays on the profile.
        screen->performSegue("fromUserProfileToLogin");
    });
}

// Mails -----------------------------------------------------------------------------------

void UserProfileViewController::loadNoticeChoice()
{
    // Takes no ticket, so cancelling the account's wait does not stop it, and the weak pointer
    // lets the screen go before the answer. A failure is only logged, and the switches keep the
    // state they had.
    findNoticeChoice(m_recordStore, [weak = weakScreen(*this)](base::Result<store::NoticeChoice> choice) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (!choice) {
            base::log(choice.error().message);
            return;
        }
        screen->showNoticeChoice(*choice);
    });
}

void UserProfileViewController::showNoticeChoice(const store::NoticeChoice& choice)
{
    // Remembers the choice as the last one the store gave, for saveNoticeChange to return to. Both
    // switches are set before they accept touches, so a tap starts from the stored values.
    m_noticeChoice = choice;
    changeMailsSwitch->setOn(choice.changes);
    reminderMailsSwitch->setOn(choice.reminders);
    changeMailsSwitch->setUserInteractionEnabled(true);
    reminderMailsSwitch->setUserInteractionEnabled(true);
}

void UserProfileViewController::changeMailsSwitchChanged()
{
    // Fills in only the half that was switched. Turning change mails on sends changes = true with
    // reminders left unset, so the request says nothing about the other switch.
    saveNoticeChange({.changes = changeMailsSwitch->isOn(), .reminders = std::nullopt});
}

void UserProfileViewController::reminderMailsSwitchChanged()
{
    saveNoticeChange({.changes = std::nullopt, .reminders = reminderMailsSwitch->isOn()});
}

void UserProfileViewController::saveNoticeChange(store::NoticeChoiceChange change)
{
    // Runs without a ticket, so the application is not frozen while saving; the strong pointer
    // keeps the screen there to show the outcome.
    saveNoticeChoice(m_recordStore, change, [screen = sharedScreen(*this)](base::Result<store::NoticeChoice> saved) {
        if (!saved) {
            // Puts the switches back to the last confirmed choice. If changes was false and the
            // person turned it on, the switch reads true until the failure arrives and then
            // returns to false, in step with the store.
            screen->showNoticeChoice(screen->m_noticeChoice);
            screen->createAlert(kit::localized("UserProfileViewController", "Your choice was not saved"), messageOr(saved.error(), kit::localized("UserProfileViewController", "Please try again.")));
            return;
        }
        // Shows the choice the store answered with, not the one sent, and makes it the new state
        // to fall back on.
        screen->showNoticeChoice(*saved);
    });
}

