/*
 * Plays a person on the profile screen against a running store server and checks both sides: what
 * the screen shows, and what the store holds afterwards. A test signs up or logs in, opens the
 * profile, acts through `user`, and then reads the account back with the fixture's query and
 * download helpers. Store answers arrive through callbacks, so the helpers run the main run loop
 * until an answer or a time limit comes. Checks made straight after a tap, with no wait between,
 * claim that the screen reacts before any answer. `log` counts when touches are blocked and
 * released, which shows how many requests held the screen.
 */
#include "AfterLoginFixture.h"

#include "backend/PhotoUpload.h"
#include "support/StoreCaller.h"
#include "support/StoreFailures.h"

#include "kit/Button.h"
#include "kit/DeviceSettings.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Layer.h"
#include "base/Log.h"

#include "store/client/RecordQuery.h"
#include "store/client/StoredFile.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::HasSubstr;

class UserProfileViewControllerTest : public AfterLoginFixture {
protected:
    // The locale is set for the whole process, so it is put back here rather than at the end of a
    // test: the destructor also runs when a failed ASSERT leaves the test early.
    ~UserProfileViewControllerTest() override { kit::DeviceSettings::useProcessDefaults(); }

    // Erases what the field holds, as a person would with backspace, and types `text`.
    void retype(kit::TextField& field, const std::string& text)
    {
        // A failed ASSERT returns from this helper only. The test is marked as failed, but the
        // calling test goes on with its next line.
        ASSERT_TRUE(user.beginEditing(field));
        // One character goes per step, so "Ana" takes three. The ASSERT inside also ends the loop
        // when a deletion is refused, which would otherwise spin for ever.
        while (!field.text().empty()) {
            ASSERT_TRUE(user.deleteBackward(field));
        }
        // An empty `text` leaves the field cleared, which is how the test for empty fields uses
        // this helper.
        if (!text.empty()) {
            ASSERT_TRUE(user.type(field, text));
        }
        ASSERT_TRUE(user.pressReturn(field));
    }

    // Save is the first of the bar's right-hand items; the test of the drawn fields checks that
    // its title is "Save".
    kit::BarButtonItem& saveButton(UserProfileViewController& profile)
    {
        return *profile.navigationItem().rightBarButtonItems().at(0);
    }

    // The answer of `query` through the test's client.
    std::vector<store::RecordPtr> find(const store::RecordQuery& query)
    {
        // Two layers tell two things apart: the outer optional says whether an answer came at all,
        // the Result inside says whether it was a success.
        std::optional<base::Result<std::vector<store::RecordPtr>>> found;
        recordStore->findRecords(query, [&](base::Result<std::vector<store::RecordPtr>> answer) { found = std::move(answer); });
        // The callback can only run while the run loop does, so the loop is driven here until
        // `found` is filled, for 20 seconds at most.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return found.has_value(); }, 20s));
        // A timeout and a refused query both give an empty list. Only the timeout also fails the
        // test here, so callers that need a record must check for one.
        if (!found || !*found)
            return {};
        return **found;
    }

    // Asks the store by query rather than looking at the logged-in user object, so that the tests
    // compare against what was really saved. The answer is null unless exactly one record matches
    // and it is an account.
    std::shared_ptr<store::UserAccount> storedAccount(const std::string& objectId)
    {
        auto found = find(store::userQuery().equals("objectId", objectId));
        return found.size() == 1 ? std::dynamic_pointer_cast<store::UserAccount>(found[0]) : nullptr;
    }

    // Waits in the same way as `find`. A timeout or a failed load gives nullopt, which keeps a
    // failure distinct from a file that is there but empty.
    std::optional<store::StoredFile::Bytes> download(const store::StoredFilePtr& file)
    {
        std::optional<base::Result<store::StoredFile::Bytes>> loaded;
        recordStore->loadFileData(file, [&](base::Result<store::StoredFile::Bytes> answer) { loaded = std::move(answer); });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return loaded.has_value(); }, 20s));
        if (!loaded || !*loaded)
            return std::nullopt;
        return **loaded;
    }

    // Leaves the profile for the search screen and comes back to a freshly loaded one.
    UserProfileViewController& reopenProfile()
    {
        chooseMenuRow("searchRow");
        return openProfile();
    }

    // Someone must be logged in, as the current user is null after a log off. Tests that compare
    // accounts later take the id early and keep it.
    std::string currentUserId() const { return recordStore->currentUser()->objectId(); }
};

TEST_F(UserProfileViewControllerTest, LoadingShowsTheCurrentAccountEvenWhenTheStoreHoldsMoreAccountsThanOneAnswer)
{
    // These hundred accounts exist before ana signs up, so that a plain listing is full before it
    // reaches her. A profile that searched for its account in such a listing would not find it.
    for (int i = 0; i < 100; ++i)
        (void)testsupport::StoreCaller::signUp(server(), "filler" + std::to_string(i),
                                                {{"name", "Filler"}, {"surname", std::to_string(i)}});
    // Starts before the sign-up, so the check on the log at the end covers the photo's upload as
    // well as its loading.
    base::LogCapture capture;
    signUpThroughForm("ana");
    auto listing = find(store::userQuery());
    ASSERT_FALSE(listing.empty());
    // Proves the premise of the test. If the store one day answered with more records at once,
    // this would fail instead of letting the rest pass without testing anything.
    for (const auto& record : listing)
        ASSERT_NE(record->objectId(), currentUserId()) << "the first answer of a plain listing leaves her out";

    auto& profile = openProfile();
    EXPECT_EQ(profile.nameLabel->text(), "Ana");
    EXPECT_EQ(profile.nameTextField->text(), "Ana");
    EXPECT_EQ(profile.surnameLabel->text(), "Puig");
    EXPECT_EQ(profile.surnameTextField->text(), "Puig");
    EXPECT_EQ(profile.usernameTextField->text(), "ana");
    EXPECT_EQ(profile.emailTextField->text(), "ana@example.org");
    EXPECT_EQ(profile.birthdayTextField->text(), birthdayText(birthdayToPick()));
    EXPECT_TRUE(profile.passwordTextField->text().empty());
    // The photo comes in a request of its own after the fields are filled, so it needs its own
    // wait.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return profile.profileImageView->image() != nullptr; }, 20s));
    EXPECT_EQ(profile.profileImageView->image()->size(), picture->size());
    EXPECT_EQ(profile.profileImageView->layer().cornerRadius(), 70);
    EXPECT_TRUE(profile.profileImageView->layer().masksToBounds());
    EXPECT_THAT(capture.lines(), Not(Contains(HasSubstr("Profile photo")))) << "the photo's size is no one's business";
}

TEST_F(UserProfileViewControllerTest, TheFieldsAreDrawnWithTheirLinesAndTheBarShows)
{
    signUpThroughForm("ana");
    auto& profile = openProfile();
    // `layers` is how many sublayers the field must have; `topLine` is whether the second of them
    // has a frame with any area.
    struct Case {
        kit::TextField* field;
        std::size_t layers;
        bool topLine;
    };
    // The birthday field is the odd one: it has both layers, but the top one is empty, so only its
    // bottom line shows. Surname and password have no line layers at all.
    for (Case border : {Case{profile.nameTextField, 2, true}, Case{profile.surnameTextField, 0, false},
                        Case{profile.usernameTextField, 2, true}, Case{profile.emailTextField, 2, true},
                        Case{profile.birthdayTextField, 2, false}, Case{profile.passwordTextField, 0, false}}) {
        SCOPED_TRACE(border.field->accessibilityIdentifier());
        const auto& layers = border.field->layer().sublayers();
        ASSERT_EQ(layers.size(), border.layers);
        if (layers.empty())
            continue;
        // The bottom line starts one unit above the field's lower edge: in a field 30 high it
        // would be at y = 29.
        EXPECT_EQ(layers[0]->frame().y(), border.field->frame().height() - 1);
        EXPECT_EQ(!layers[1]->frame().isEmpty(), border.topLine);
    }
    EXPECT_FALSE(profile.navigationController()->isNavigationBarHidden());
    EXPECT_EQ(saveButton(profile).title(), "Save");
}

TEST_F(UserProfileViewControllerTest, SavingWritesTheFieldsWithThePhotoAtThePhotoQualityReloadsAndCongratulates)
{
    signUpThroughForm("ana");
    std::string id = currentUserId();
    // The birthday is not edited in this test but is saved along with the rest, so its value from
    // the sign-up is kept to compare with at the end.
    auto signedUpBirthday = storedAccount(id)->date("birthday");
    ASSERT_TRUE(signedUpBirthday.has_value());
    auto& profile = openProfile();
    // The stored photo arrives on its own and would replace one picked before it.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return profile.profileImageView->image() != nullptr; }, 20s));
    retype(*profile.nameTextField, "Anna");
    retype(*profile.surnameTextField, "Vidal");
    retype(*profile.usernameTextField, "anna");
    retype(*profile.emailTextField, "anna@example.org");
    ASSERT_TRUE(user.tap(*profile.view().viewWithIdentifier("changePhoto")));
    ASSERT_TRUE(user.chooseAlertAction("Select image", "Library"));
    settle();
    // The crop rectangle is given on purpose: the screen and the stored file must both ignore it
    // and use the whole picture.
    ASSERT_TRUE(user.pickPhoto(1, kit::Rect(0, 0, 50, 50)));
    settle();
    EXPECT_EQ(profile.profileImageView->image(), otherPicture) << "the uncropped original shows";

    base::LogCapture capture;
    // The sign-up and the first load have already been counted, so only the difference from here
    // on says what saving did.
    int startsBefore = log.ignoreStarts;
    ASSERT_TRUE(user.tapBarButton(saveButton(profile)));
    auto* alert = waitForAlert("Congratulations!");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "Information has been updated successfully");
    EXPECT_THAT(capture.lines(), Contains("Datos actualizados correctamente"));
    // The alert can be up while the profile is still reloading. Counting before the reload ends
    // could miss its start or find it without its end.
    ASSERT_TRUE(waitUntilTouchable());
    EXPECT_EQ(log.ignoreStarts - startsBefore, 2) << "the save and the reload";
    // Each block on touches must be released again, or the screen would stay dead after the save.
    EXPECT_EQ(log.ignoreStarts, log.ignoreEnds);
    EXPECT_EQ(profile.nameLabel->text(), "Anna") << "the labels show the reloaded account";
    EXPECT_EQ(profile.surnameLabel->text(), "Vidal");

    auto stored = storedAccount(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->text("name"), "Anna");
    EXPECT_EQ(stored->text("surname"), "Vidal");
    EXPECT_EQ(stored->username(), "anna");
    EXPECT_EQ(stored->email(), "anna@example.org");
    EXPECT_EQ(stored->date("birthday"), signedUpBirthday);
    auto bytes = download(stored->file("image"));
    ASSERT_TRUE(bytes.has_value());
    // Compares byte for byte with the uncropped picture encoded at the same quality and chroma
    // setting, so a crop, a rescale or another quality on the way to the store would show.
    EXPECT_EQ(*bytes, *otherPicture->jpegData(photoQuality, photoChroma)) << "the photo as backend/PhotoUpload makes it";
    EXPECT_EQ(stored->file("image")->name(), "image.jpg");
}

TEST_F(UserProfileViewControllerTest, SavingAnUnchangedProfileKeepsTheBirthdayInEveryLocale)
{
    signUpThroughForm("ana");
    std::string id = currentUserId();
    // The reference for all four rounds. Comparing each with the first value, not with the round
    // before, also catches a birthday that shifts a little at each save.
    auto signedUpBirthday = storedAccount(id)->date("birthday");
    ASSERT_TRUE(signedUpBirthday.has_value());
    // en_US writes "Mar 5, 1990" and de_DE "05.03.1990": neither matches "dd MMM yyyy".
    for (const char* locale : {"en_US", "en_GB", "de_DE", "es_ES"}) {
        SCOPED_TRACE(locale);
        // Set before the profile is opened again, so that the date is written into the field under
        // this locale and must be read back from that same text on saving.
        ASSERT_TRUE(kit::DeviceSettings::setLocale(locale));
        auto& profile = reopenProfile();
        ASSERT_FALSE(profile.birthdayTextField->text().empty());
        ASSERT_TRUE(user.tapBarButton(saveButton(profile)));
        ASSERT_NE(waitForAlert("Congratulations!"), nullptr);
        ASSERT_TRUE(waitUntilTouchable()) << "the profile loads again under the alert";
        // The alert has to be closed before the next round, which leaves the profile through the
        // menu.
        ASSERT_TRUE(user.chooseAlertAction("OK"));
        settle();
        EXPECT_EQ(storedAccount(id)->date("birthday"), signedUpBirthday);
    }
}

TEST_F(UserProfileViewControllerTest, EachEmptyFieldGivesCheckTheDataAndSavesNothing)
{
    signUpThroughForm("ana");
    std::string id = currentUserId();
    struct Case {
        const char* name;
        // A pointer to member, because each round opens a new profile: the table can name the
        // field but cannot yet point into the screen that will hold it.
        kit::TextField* UserProfileViewController::*field;
    };
    for (Case c : {Case{"name", &UserProfileViewController::nameTextField},
                   Case{"surname", &UserProfileViewController::surnameTextField},
                   Case{"user name", &UserProfileViewController::usernameTextField},
                   Case{"e-mail", &UserProfileViewController::emailTextField}}) {
        SCOPED_TRACE(c.name);
        // Loading again fills the field emptied in the round before, so that exactly one field is
        // empty each time.
        auto& profile = reopenProfile();
        retype(*(profile.*c.field), "");
        int startsBefore = log.ignoreStarts;
        ASSERT_TRUE(user.tapBarButton(saveButton(profile)));
        // Looked up without waiting, since the check on the fields comes before any request. The
        // unchanged `ignoreStarts` below confirms that none began.
        auto* alert = user.presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Check the data");
        EXPECT_EQ(alert->message(), "Enter information for each field");
        EXPECT_EQ(log.ignoreStarts, startsBefore) << "nothing was sent";
        ASSERT_TRUE(user.chooseAlertAction("OK"));
        settle();
    }
    // Read once after all the rounds, so a save that slipped through in any of them would show up
    // in these two values.
    auto stored = storedAccount(id);
    EXPECT_EQ(stored->text("name"), "Ana");
    EXPECT_EQ(stored->username(), "ana");
}

TEST_F(UserProfileViewControllerTest, AnAccountWithoutABirthdayCannotBeSavedUntilOneIsPicked)
{
    (void)testsupport::StoreCaller::signUp(server(), "bo", {{"name", "Bo"}, {"surname", "Li"}});
    showInitialScreen();
    // Must be the password that `StoreCaller::signUp` gave the account, as this person never went
    // through the sign-up form.
    logInThroughForm("bo", "correct horse bo");
    auto& profile = openProfile();
    EXPECT_EQ(profile.nameTextField->text(), "Bo");
    EXPECT_TRUE(profile.birthdayTextField->text().empty());
    // Name and surname are filled from the start, so it is the missing birthday that makes this
    // save stop.
    ASSERT_TRUE(user.tapBarButton(saveButton(profile)));
    ASSERT_NE(user.presentedAlert(), nullptr);
    EXPECT_EQ(user.presentedAlert()->alertTitle(), "Check the data");
    ASSERT_TRUE(user.chooseAlertAction("OK"));
    settle();

    ASSERT_TRUE(user.beginEditing(*profile.birthdayTextField));
    // The cast is to a reference, so another kind of input view throws and ends the test here
    // instead of failing later in a less clear place.
    auto& picker = dynamic_cast<kit::DatePicker&>(*profile.birthdayTextField->inputView());
    EXPECT_EQ(picker.datePickerMode(), kit::DatePickerMode::date);
    ASSERT_TRUE(picker.maximumDate().has_value());
    // The limit was set earlier than this clock reading, so a limit of "now" passes and one in the
    // future does not.
    EXPECT_LE(*picker.maximumDate(), Clock::now());
    EXPECT_FALSE(picker.minimumDate().has_value());
    auto& toolbar = dynamic_cast<kit::Toolbar&>(*profile.birthdayTextField->inputAccessoryView());
    EXPECT_EQ(toolbar.items().at(0)->title(), "Done");
    EXPECT_EQ(toolbar.tintColor(), kit::Color::pureBlue());
    EXPECT_TRUE(profile.birthdayTextField->text().empty()) << "nothing is written until the wheel moves";
    ASSERT_TRUE(user.spinDatePicker(picker, birthdayToPick()));
    EXPECT_EQ(profile.birthdayTextField->text(), birthdayText(birthdayToPick()));
    ASSERT_TRUE(user.tapBarButton(*toolbar.items().at(0)));
    EXPECT_FALSE(profile.birthdayTextField->isEditing());

    ASSERT_TRUE(user.tapBarButton(saveButton(profile)));
    ASSERT_NE(waitForAlert("Congratulations!"), nullptr);
    // The field keeps only text, so the saved date is what that text reads back as, without any
    // time of day the picked moment had. The cast brings it to the milliseconds in which the
    // store's dates are compared.
    EXPECT_EQ(storedAccount(currentUserId())->date("birthday"),
              std::chrono::time_point_cast<std::chrono::milliseconds>(*birthdayFromText(birthdayText(birthdayToPick()))));
}

TEST_F(UserProfileViewControllerTest, ARefusedSaveShowsErrorDeRegistroWithTheStoresMessageAndKeepsTheEdits)
{
    (void)testsupport::StoreCaller::signUp(server(), "taken");
    // The other account is created first, so the name is in use by the time ana tries to take it.
    signUpThroughForm("ana");
    std::string id = currentUserId();
    auto& profile = openProfile();
    retype(*profile.usernameTextField, "taken");
    ASSERT_TRUE(user.tapBarButton(saveButton(profile)));
    auto* alert = waitForAlert("Error de registro");
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->message().has_value());
    EXPECT_FALSE(alert->message()->empty());
    // This is the general wording; seeing it would mean that the store's own reason had been lost
    // on the way.
    EXPECT_NE(alert->message(), "Intentalo de nuevo, ha habido un error en los datos") << "the store said why";
    // A refused save must not reload the account, or the typed name would be replaced by the
    // stored one.
    EXPECT_EQ(profile.usernameTextField->text(), "taken");
    ASSERT_TRUE(waitUntilTouchable());
    EXPECT_EQ(storedAccount(id)->username(), "ana");
}

enum class StoreDuringLogOff { running, stopped };

// Adds the parameter to the profile fixture, so each test in it runs once with the store up and
// once with it gone.
class LogOffTest : public UserProfileViewControllerTest, public ::testing::WithParamInterface<StoreDuringLogOff> {};

TEST_P(LogOffTest, LogOffLandsOnTheLoginScreenAtOnceAndItStaysThere)
{
    // The store is killed only after the profile has loaded, so that the log off itself is the
    // request that meets a dead server.
    bool stopped = GetParam() == StoreDuringLogOff::stopped;
    signUpThroughForm("ana");
    auto& profile = openProfile();
    if (stopped)
        server().kill();
    // Begins before the tap, because the wait below ends at the first line written and must not
    // miss it.
    base::LogCapture capture;
    ASSERT_TRUE(user.tap(*profile.view().viewWithIdentifier("logOffButton")));

    EXPECT_NE(dynamic_cast<LoginViewController*>(user.visibleScreen()), nullptr) << "at once, before any answer";
    EXPECT_EQ(log.transitions.back(), "fromUserProfileToLogin");
    EXPECT_EQ(recordStore->currentUser(), nullptr);
    // A second client over the same data folder starts from what is on disk, so it shows whether
    // the login was erased there and not just in memory.
    EXPECT_EQ(makeRecordStore(dataFolder.path())->currentUser(), nullptr) << "the kept login is gone too";
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents()) << "nothing waits for the store";

    // The store's answer (or the client's error) only writes the log.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !capture.lines().empty(); }, 20s));
    // Gives anything set off by the late answer time to happen before the screen is checked a
    // second time.
    settle();
    EXPECT_NE(dynamic_cast<LoginViewController*>(user.visibleScreen()), nullptr);
    EXPECT_EQ(log.transitions.back(), "fromUserProfileToLogin") << "the login screen did not move on";
    if (stopped)
        EXPECT_THAT(capture.lines(), Not(Contains("LOG_OFF")));
    else
        EXPECT_THAT(capture.lines(), Contains("LOG_OFF"));
}

// The lambda supplies the end of each test's name, so the runs are listed as ".../Running" and
// ".../Stopped" rather than by number.
INSTANTIATE_TEST_SUITE_P(Store, LogOffTest, ::testing::Values(StoreDuringLogOff::running, StoreDuringLogOff::stopped),
                         [](const auto& param) { return param.param == StoreDuringLogOff::running ? "Running" : "Stopped"; });

TEST_F(UserProfileViewControllerTest, ThePasswordFieldOnlyOffersTheLoginScreensResetMail)
{
    signUpThroughForm("ana");
    auto& profile = openProfile();
    // The touch on the field is accepted, yet the field does not enter editing: a dialog takes its
    // place.
    ASSERT_TRUE(user.beginEditing(*profile.passwordTextField));
    EXPECT_FALSE(profile.passwordTextField->isEditing());
    auto* dialog = user.presentedAlert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->alertTitle(), "Reset password");
    EXPECT_EQ(dialog->message(), "Enter your email address");
    ASSERT_EQ(dialog->textFields().size(), 1u);
    EXPECT_EQ(dialog->textFields()[0]->placeholder(), "Email");
    ASSERT_TRUE(user.typeIntoAlertField(0, "ana@example.org"));
    ASSERT_TRUE(user.chooseAlertAction("Reset password"));
    // The answer has the same title as the dialog just closed, so it is the message below that
    // tells the two apart.
    auto* answer = waitForAlert("Reset password");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->message(), "Check ana@example.org email inbox and follow the provided instructions");
    EXPECT_TRUE(profile.passwordTextField->text().empty());
}

// The profile's load against a store that does not answer (paused) or is gone (killed):
// its words and "Try again" in place of the fields, "Log off" still there; once the store
// answers again, "Try again" fills the fields.
TEST_F(UserProfileViewControllerTest, AProfileTheStoreCannotLoadSaysSoInPlaceOfItsFieldsAndTryAgainFillsThem)
{
    signUpThroughForm("ana");
    auto configuration = StoreClientFixture::configurationFor(server(), dataFolder.path());
    // With a wait of one second, a paused store is given up quickly. This is set after the
    // sign-up, which keeps the fixture's usual wait.
    configuration.loadWait = std::chrono::seconds(1);
    recordStore->configureStore(configuration);
    for (const auto& failure : testsupport::storeFailures()) {
        SCOPED_TRACE(failure.name);
        chooseMenuRow("searchRow");
        // The search screen must finish its own loading before the store fails, so that the
        // profile's load is the one that meets the failure.
        ASSERT_TRUE(waitUntilTouchable());
        failure.fail(server());
        auto& profile = openProfile();
        auto* panel = profile.view().viewWithIdentifier("statusPanel");
        ASSERT_NE(panel, nullptr);
        auto* line = dynamic_cast<kit::Label*>(panel->viewWithIdentifier("statusText"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), failure.message);
        EXPECT_FALSE(profile.profileFormView->isVisible()) << "no blank fields that look like an empty account";
        EXPECT_FALSE(user.canTouch(*profile.nameTextField));
        EXPECT_TRUE(user.canTouch(*profile.view().viewWithIdentifier("logOffButton")));

        // The store has to be back before "Try again" is tapped, as the tap starts a new load at
        // once.
        failure.mend(server());
        auto* tryAgain = dynamic_cast<kit::Button*>(panel->viewWithIdentifier("statusActionButton"));
        ASSERT_NE(tryAgain, nullptr);
        EXPECT_EQ(tryAgain->title(kit::ControlState::normal), "Try again");
        ASSERT_TRUE(user.tap(*tryAgain));
        ASSERT_TRUE(waitUntilTouchable());
        // The panel is looked up anew because a successful load takes it away; the earlier `panel`
        // and `line` pointers must not be used from here on.
        EXPECT_EQ(profile.view().viewWithIdentifier("statusPanel"), nullptr);
        EXPECT_TRUE(profile.profileFormView->isVisible());
        EXPECT_EQ(profile.nameTextField->text(), "Ana");
        EXPECT_EQ(profile.usernameTextField->text(), "ana");
    }
}

TEST_F(UserProfileViewControllerTest, CancellingTheProfilesLoadSaysSoAndLeavesLogOffAtHand)
{
    signUpThroughForm("ana");
    server().pause();
    // The row is chosen directly, so that the checks below run while the paused store still keeps
    // the load waiting.
    chooseMenuRow("profileRow");
    auto* profile = dynamic_cast<UserProfileViewController*>(user.visibleScreen());
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(kit::Application::shared().isIgnoringInteractionEvents());
    ASSERT_NE(profile->waitCancelButton(), nullptr);
    // The cancel button has to take this tap although touches are being ignored at that moment;
    // otherwise nobody could leave the wait.
    ASSERT_TRUE(user.tap(*profile->waitCancelButton()));
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    auto* panel = profile->view().viewWithIdentifier("statusPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dynamic_cast<kit::Label&>(*panel->viewWithIdentifier("statusText")).text(), "You stopped waiting for the store.");

    server().resume();
    ASSERT_TRUE(user.tap(*profile->view().viewWithIdentifier("logOffButton")));
    EXPECT_NE(dynamic_cast<LoginViewController*>(user.visibleScreen()), nullptr);
}

}

namespace {

TEST_F(UserProfileViewControllerTest, AThirtyMegapixelPhotoIsKeptAndStoredAt2048PixelsOnItsLongerSide)
{
    signUpThroughForm("ana");
    std::string id = currentUserId();
    // 6,708 x 4,472: a camera's 30 megapixels, in a photo as a JPEG file carries it.
    std::vector<std::uint8_t> rgba(std::size_t(6708) * 4472 * 4);
    // Every fourth byte is an opaque alpha; the others form a grey ramp from left to right. Column
    // 0 gives 0, column 3354 gives 3354 * 255 / 6708 = 127, and the last column gives 254.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : std::uint8_t((i / 4 % 6708) * 255 / 6708);
    auto big = std::make_shared<kit::Image>(6708, 4472, std::move(rgba));
    kit::Application::shared().setPhotoLibrary(std::make_shared<kit::PhotoLibrary>(std::vector<kit::ImagePtr>{big}));
    auto& profile = openProfile();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return profile.profileImageView->image() != nullptr; }, 20s));
    ASSERT_TRUE(user.tap(*profile.view().viewWithIdentifier("changePhoto")));
    ASSERT_TRUE(user.chooseAlertAction("Select image", "Library"));
    settle();
    ASSERT_TRUE(user.pickPhoto(0, std::nullopt));
    settle();
    ASSERT_NE(profile.profileImageView->image(), nullptr);
    // The picture is already reduced when it is picked, not only when it is saved.
    EXPECT_EQ(profile.profileImageView->image()->width(), 2048) << "the screen holds no full-size copy";
    // The test lets go of its own full-size picture and of the library holding it, so the save has
    // to work from the reduced copy on the screen.
    big.reset();
    kit::Application::shared().setPhotoLibrary(nullptr);

    ASSERT_TRUE(user.tapBarButton(saveButton(profile)));
    ASSERT_NE(waitForAlert("Congratulations!"), nullptr);
    auto bytes = download(storedAccount(id)->file("image"));
    ASSERT_TRUE(bytes.has_value());
    // The size is taken from the decoded file and not from the screen, so it is the stored photo
    // that is measured.
    auto stored = kit::Image::decode(*bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)->width(), 2048);
    // The sides are 3 to 2, so 2048 * 4472 / 6708 = 1365.33, which becomes 1365.
    EXPECT_EQ((*stored)->height(), 1365);
}

}
