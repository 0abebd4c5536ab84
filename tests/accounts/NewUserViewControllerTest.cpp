/*
 * Tests the sign-up form by driving it as a person would, against a store server started for the
 * test. Helpers open the form from the login screen, fill its fields, pick a birthday and a photo,
 * and tap sign-up. The results are checked on the screen and its alerts, in the logged transitions
 * and touch blocking, and in the account read back from the store. The form has to be open before
 * a helper can fill it, and the photo library has to be set before a photo is picked. The client,
 * the log and the sample picture are shared by the helpers of one test, and googletest builds a
 * fresh fixture for the next one.
 */
#include "ScreenFixture.h"

#include "backend/PhotoUpload.h"
#include "accounts/NewUserViewController.h"
#include "app/toolkit/DateConventions.h"
#include "events/discover/MainViewController.h"

#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/DatePicker.h"
#include "kit/DeviceSettings.h"
#include "kit/Image.h"
#include "kit/ImageView.h"
#include "kit/Layer.h"
#include "kit/PhotoLibrary.h"
#include "kit/TextField.h"
#include "kit/Toolbar.h"

#include "store/client/RecordQuery.h"
#include "store/client/StoredFile.h"

#include <cstdint>

namespace {

using Clock = std::chrono::system_clock;

// A picture that JPEG cannot shrink to nothing: colour gradients over 640 x 480.
kit::ImagePtr photo()
{
    constexpr int width = 640;
    constexpr int height = 480;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(width * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer arithmetic keeps the ramps inside a byte: x = 639 gives 639 * 255 / 640 =
            // 254, and y = 479 gives 254 as well. The third channel wraps at 256, which adds
            // detail that a smooth ramp lacks.
            rgba.push_back(static_cast<std::uint8_t>(x * 255 / width));
            rgba.push_back(static_cast<std::uint8_t>(y * 255 / height));
            rgba.push_back(static_cast<std::uint8_t>((x * y) % 256));
            rgba.push_back(255);
        }
    }
    return std::make_shared<kit::Image>(width, height, std::move(rgba));
}

// 5 March 1990 at noon in the device's time zone, safely inside that day.
Clock::time_point birthdayToPick()
{
    // The day follows the clock: 24 * 365 * 36 hours is 13,140 days before now, with no leap days
    // counted. Going through the text and back drops the time of day, and reading the text with
    // the same pair of functions follows the locale and time zone in force.
    auto midnight = birthdayFromText(birthdayText(Clock::now() - std::chrono::hours(24 * 365 * 36)));
    return *midnight + std::chrono::hours(12);
}

class NewUserViewControllerTest : public ScreenFixture {
protected:
    // The base constructor has already reset the application and `picture` is already built when
    // this body runs, so the library set here survives and holds the very object that later checks
    // compare against.
    NewUserViewControllerTest() { kit::Application::shared().setPhotoLibrary(std::make_shared<kit::PhotoLibrary>(std::vector{picture})); }

    NewUserViewController& openForm()
    {
        // A new login screen is built on every call, so `loginScreen` follows the latest one. The
        // checks below are EXPECT because googletest's ASSERT macros need a function that returns
        // void.
        auto& login = showInitialScreen();
        loginScreen = &login;
        EXPECT_TRUE(user.tap(*login.view().viewWithIdentifier("newUserButton")));
        auto* form = dynamic_cast<NewUserViewController*>(user.visibleScreen());
        EXPECT_NE(form, nullptr);
        return *form;
    }

    kit::DatePicker& openBirthdayPicker(NewUserViewController& form)
    {
        // Editing starts first, so the input view read next is the one in place while the field is
        // being edited. The cast to a reference throws if that view is not a date picker.
        EXPECT_TRUE(user.beginEditing(*form.birthdayTextField));
        return dynamic_cast<kit::DatePicker&>(*form.birthdayTextField->inputView());
    }

    // Index 0 is "Save" and index 1 the flexible space; `at` throws for a larger index.
    kit::BarButtonItem& pickerButton(NewUserViewController& form, std::size_t index)
    {
        auto& toolbar = dynamic_cast<kit::Toolbar&>(*form.birthdayTextField->inputAccessoryView());
        return *toolbar.items().at(index);
    }

    void pickBirthday(NewUserViewController& form, Clock::time_point date)
    {
        // Turning the picker is what writes the field's text; the "Save" tap after it ends the
        // editing. An ASSERT that fails here leaves only this helper, and the calling test runs
        // on.
        ASSERT_TRUE(user.spinDatePicker(openBirthdayPicker(form), date));
        ASSERT_TRUE(user.tapBarButton(pickerButton(form, 0)));
    }

    void pickPhoto(NewUserViewController& form)
    {
        ASSERT_TRUE(user.tap(*form.view().viewWithIdentifier("newUploadPhotoButton")));
        ASSERT_TRUE(user.chooseAlertAction("Select image", "Library"));
        // The picker comes up only once the sheet's dismissal and its handler have run, so the
        // loop is drained before a photo is chosen, and again afterwards so that the form has the
        // picture.
        settle();
        // A person crops to the top-left corner; the form keeps the whole picture.
        ASSERT_TRUE(user.pickPhoto(0, kit::Rect(0, 0, 100, 100)));
        settle();
    }

    // The form's elements in the order the form checks them; index 6 is the photo.
    static std::vector<kit::TextField*> textFields(NewUserViewController& form)
    {
        // The birthday, index 5, is left out because it takes no typing and is set through its
        // picker.
        return {form.newNameTextField, form.newSurnameTextField, form.newUserTextField, form.newPasswordTextField,
                form.newEmailTextField};
    }

    // Fills everything but the element at `skip` (none by default).
    void fillForm(NewUserViewController& form, const std::string& username, std::optional<std::size_t> skip = {})
    {
        // The texts pair with `textFields` by index. The mail address is built from the user name,
        // so accounts with different names never clash on their address.
        const std::vector<std::string> texts = {"Ana", "Puig", username, "secret", username + "@example.org"};
        auto fields = textFields(form);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // An empty optional is unequal to every index, so without `skip` everything is filled.
            // With `skip` = 3, the name, surname, user and email are typed and the password stays
            // empty.
            if (skip != i) {
                ASSERT_TRUE(user.type(*fields[i], texts[i]));
            }
        }
        if (skip != 5u)
            pickBirthday(form, birthdayToPick());
        if (skip != 6u)
            pickPhoto(form);
    }

    void tapSignUp(NewUserViewController& form) { ASSERT_TRUE(user.tap(*form.view().viewWithIdentifier("signUpButton"))); }

    // The account as the store holds it, read through the test's client.
    store::RecordPtr storedAccount(const std::string& objectId)
    {
        // Two layers of answer: the optional tells whether the callback has run, the result inside
        // it whether the store succeeded.
        std::optional<base::Result<std::vector<store::RecordPtr>>> found;
        recordStore->findRecords(store::userQuery().equals("objectId", objectId),
                                 [&](base::Result<std::vector<store::RecordPtr>> answer) { found = std::move(answer); });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return found.has_value(); }, 20s));
        // A timeout, a store error and anything but exactly one match all end in null. Only the
        // timeout records a failure here, so callers check the pointer.
        if (!found || !*found || (*found)->size() != 1)
            return nullptr;
        return (**found)[0];
    }

    std::optional<store::StoredFile::Bytes> download(const store::StoredFilePtr& file)
    {
        // The same wait as in `storedAccount`: the callback fills the local while the loop runs,
        // for up to 20 seconds. A store error gives nullopt without a failure of its own, which
        // leaves the check to the caller.
        std::optional<base::Result<store::StoredFile::Bytes>> loaded;
        recordStore->loadFileData(file, [&](base::Result<store::StoredFile::Bytes> answer) { loaded = std::move(answer); });
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return loaded.has_value(); }, 20s));
        if (!loaded || !*loaded)
            return std::nullopt;
        return **loaded;
    }

    // Kept as a shared pointer so that tests can ask whether the form holds this same object, not
    // merely an equal picture.
    kit::ImagePtr picture = photo();
    LoginViewController* loginScreen = nullptr;
};

TEST_F(NewUserViewControllerTest, TheFormIsStyledWhenItLoads)
{
    auto& form = openForm();
    EXPECT_EQ(form.newImageView->layer().cornerRadius(), 70);
    EXPECT_TRUE(form.newImageView->layer().masksToBounds());
    // `layers` is the expected number of border sublayers. `topLine` tells whether the second one
    // is really drawn: the birthday field has both layers, but its top one has an empty frame.
    struct Case {
        kit::TextField* field;
        std::size_t layers;
        bool topLine;
    };
    for (Case border : {Case{form.newNameTextField, 2, true}, Case{form.newSurnameTextField, 0, false},
                        Case{form.newUserTextField, 2, true}, Case{form.newPasswordTextField, 0, false},
                        Case{form.newEmailTextField, 2, true}, Case{form.birthdayTextField, 2, false}}) {
        SCOPED_TRACE(border.field->accessibilityIdentifier());
        const auto& layers = border.field->layer().sublayers();
        ASSERT_EQ(layers.size(), border.layers);
        // Fields without borders stop here, since the lines below index the first two layers.
        if (layers.empty())
            continue;
        // The first layer is the bottom line, starting one unit above the lower edge: a field 30
        // high has it at y = 29.
        EXPECT_EQ(layers[0]->frame().y(), border.field->frame().height() - 1);
        EXPECT_EQ(!layers[1]->frame().isEmpty(), border.topLine);
    }
    EXPECT_EQ(form.birthdayTextField->placeholder(), "Birthday");
    EXPECT_TRUE(form.newPasswordTextField->isSecureTextEntry());
    EXPECT_EQ(form.newEmailTextField->keyboardType(), kit::KeyboardType::emailAddress);
}

TEST_F(NewUserViewControllerTest, EachMissingElementGivesCheckFieldsAndSendsNothing)
{
    // The order matches the indexes `fillForm` skips by; the words themselves only label a
    // failure.
    const std::vector<const char*> missing = {"name", "surname", "user", "password", "email", "birthday", "photo"};
    for (std::size_t skip = 0; skip < missing.size(); ++skip) {
        SCOPED_TRACE(missing[skip]);
        // Each round starts from a clean application. The library is set after the reset, in the
        // same order as in the constructor.
        kit::Application::shared().reset();
        kit::Application::shared().setPhotoLibrary(std::make_shared<kit::PhotoLibrary>(std::vector{picture}));
        auto& form = openForm();
        fillForm(form, "missing" + std::to_string(skip), skip);
        tapSignUp(form);
        // No wait is needed: the form checks its fields during the tap, before anything goes to
        // the store.
        auto* alert = user.presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Check fields");
        EXPECT_EQ(alert->message(), "Please, fill in all fields");
        EXPECT_EQ(form.activityIndicator(), nullptr);
    }
    // The counters are not cleared between rounds, so a single sign-up started in one of the seven
    // would show here.
    EXPECT_EQ(log.ignoreStarts, 0);
    EXPECT_EQ(recordStore->currentUser(), nullptr);
}

TEST_F(NewUserViewControllerTest, SavingThePickerWithoutTurningItLeavesTheBirthdayEmpty)
{
    auto& form = openForm();
    auto& picker = openBirthdayPicker(form);
    EXPECT_EQ(picker.datePickerMode(), kit::DatePickerMode::date);
    auto& toolbar = dynamic_cast<kit::Toolbar&>(*form.birthdayTextField->inputAccessoryView());
    ASSERT_EQ(toolbar.items().size(), 2u);
    EXPECT_EQ(toolbar.items()[0]->title(), "Save");
    EXPECT_EQ(toolbar.items()[0]->style(), kit::BarButtonItemStyle::plain);
    EXPECT_EQ(toolbar.items()[1]->systemItem(), kit::BarButtonSystemItem::flexibleSpace);
    EXPECT_EQ(toolbar.tintColor(), kit::Color::systemBlue());
    // The picker has not been turned, so "Save" has no date to keep and only closes the editing.
    ASSERT_TRUE(user.tapBarButton(pickerButton(form, 0)));
    EXPECT_FALSE(form.birthdayTextField->isEditing());
    EXPECT_EQ(form.birthdayTextField->text(), "");
    // Nor can a person type a birthday in.
    ASSERT_TRUE(user.beginEditing(*form.birthdayTextField));
    (void)user.type(*form.birthdayTextField, "05 Mar 1990");
    // The result of typing is ignored on purpose: whether the driver refuses or the field drops
    // the text, what counts is that the field stays empty.
    EXPECT_EQ(form.birthdayTextField->text(), "");
}

TEST_F(NewUserViewControllerTest, ThePickerOffersNoFutureDate)
{
    auto& form = openForm();
    // Taken after the form has loaded, so the limit has to be set when the picker opens. A limit
    // fixed at load time would be earlier than `before` and fail the check.
    auto before = Clock::now();
    auto& picker = openBirthdayPicker(form);
    ASSERT_TRUE(picker.maximumDate().has_value());
    EXPECT_GE(*picker.maximumDate(), before);
    EXPECT_LE(*picker.maximumDate(), Clock::now());
    // 400 days ahead is past the limit. The turn itself still succeeds, but the picker stops at
    // its maximum, and the field shows that day before "Save" is tapped.
    ASSERT_TRUE(user.spinDatePicker(picker, Clock::now() + std::chrono::hours(24 * 400)));
    EXPECT_LE(picker.date(), *picker.maximumDate());
    EXPECT_EQ(form.birthdayTextField->text(), birthdayText(*picker.maximumDate()));
}

TEST_F(NewUserViewControllerTest, ThePhotoSheetOffersLibraryPhotoAndCancelAndTellsWhenThereIsNoCamera)
{
    auto& form = openForm();
    ASSERT_TRUE(user.tap(*form.view().viewWithIdentifier("newUploadPhotoButton")));
    auto* sheet = user.presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), kit::AlertControllerStyle::actionSheet);
    EXPECT_EQ(sheet->alertTitle(), "Select image");
    EXPECT_EQ(sheet->message(), "");
    EXPECT_EQ(sheet->actionTitles(), (std::vector<std::string>{"Library", "Photo", "Cancel"}));
    EXPECT_EQ(sheet->action("Cancel")->style(), kit::AlertActionStyle::cancel);
    ASSERT_TRUE(user.chooseAlertAction("Photo"));
    // The sheet has to go before this alert can come up, hence the wait instead of a direct look.
    auto* noCamera = waitForAlert("Camera unavailable");
    ASSERT_NE(noCamera, nullptr);
    EXPECT_EQ(noCamera->message(), "This device has no camera.");
    EXPECT_EQ(user.presentedImagePicker(), nullptr);
}

TEST_F(NewUserViewControllerTest, ThePickerOpensWithEditingAndTheFullPictureIsKept)
{
    auto& form = openForm();
    ASSERT_TRUE(user.tap(*form.view().viewWithIdentifier("newUploadPhotoButton")));
    ASSERT_TRUE(user.chooseAlertAction("Library"));
    settle();
    auto* picker = user.presentedImagePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->allowsEditing());
    EXPECT_EQ(picker->sourceType(), kit::ImagePickerSourceType::photoLibrary);
    ASSERT_TRUE(user.pickPhoto(0, kit::Rect(0, 0, 100, 100)));
    settle();
    EXPECT_EQ(user.presentedImagePicker(), nullptr);
    // Compares pointers: a picture cropped to 100 x 100 would be another object.
    EXPECT_EQ(form.newImageView->image(), picture);
}

struct LocaleCase {
    const char* locale;
};

// Runs the sign-up under several locales. The locale and time zone outlive a test, so the
// destructor puts them back, even when an ASSERT has ended the test early.
class NewUserSignUpTest : public NewUserViewControllerTest, public testing::WithParamInterface<LocaleCase> {
protected:
    ~NewUserSignUpTest() override { kit::DeviceSettings::useProcessDefaults(); }
};

TEST_P(NewUserSignUpTest, ASignUpStoresTheAccountWithItsBirthdayAndTheUncroppedPhotoAtThePhotoQuality)
{
    // Both settings come before the form opens, so that the birthday is picked, shown and read
    // back under the same ones.
    ASSERT_TRUE(kit::DeviceSettings::setLocale(GetParam().locale));
    ASSERT_TRUE(kit::DeviceSettings::setTimeZone("Europe/Madrid"));
    auto& form = openForm();
    fillForm(form, "ana");
    std::string shownBirthday = form.birthdayTextField->text();
    ASSERT_FALSE(shownBirthday.empty());
    tapSignUp(form);
    // Touches are blocked from the tap until the store answers; the counters further down check
    // that the block was started once and ended once.
    EXPECT_TRUE(kit::Application::shared().isIgnoringInteractionEvents());
    ASSERT_TRUE(waitForTransition("fromLoginToMain"));
    // No success message: back to the login screen, which moves on by itself.
    EXPECT_EQ(log.transitions, (std::vector<std::string>{"fromLoginToNewUser", "fromNewUserToLogin", "fromLoginToMain"}));
    EXPECT_NE(dynamic_cast<MainViewController*>(user.visibleScreen()), nullptr);
    EXPECT_EQ(log.ignoreStarts, 1);
    EXPECT_EQ(log.ignoreEnds, 1);

    ASSERT_NE(recordStore->currentUser(), nullptr);
    auto account = storedAccount(recordStore->currentUser()->objectId());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->text("name"), "Ana");
    EXPECT_EQ(account->text("surname"), "Puig");
    EXPECT_EQ(std::static_pointer_cast<store::UserAccount>(account)->username(), "ana");
    auto birthday = account->date("birthday");
    ASSERT_TRUE(birthday.has_value());
    // The day is compared as text first, then as an exact moment. The expected moment comes from
    // the shown text, not from the noon that was picked, and is cut to milliseconds to match the
    // precision of the stored date.
    EXPECT_EQ(birthdayText(*birthday), shownBirthday);
    EXPECT_EQ(*birthday, std::chrono::time_point_cast<std::chrono::milliseconds>(*birthdayFromText(shownBirthday)));

    auto file = account->file("image");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name(), "image.jpg");
    auto bytes = download(file);
    ASSERT_TRUE(bytes.has_value());
    auto decoded = kit::Image::decode(*bytes);
    ASSERT_TRUE(decoded);
    // 640 x 480 rather than 100 x 100 shows that the crop was not applied to what was sent.
    EXPECT_EQ((*decoded)->width(), picture->width());
    EXPECT_EQ((*decoded)->height(), picture->height());
    // Byte for byte equality also pins the quality and chroma settings, which a comparison of
    // sizes would miss.
    EXPECT_EQ(*bytes, *picture->jpegData(photoQuality, photoChroma)) << "the photo as backend/PhotoUpload makes it";
}

// The locale becomes the end of the test's name. googletest wants letters, digits and underscores
// there, which "en_US" meets and "en-US" would not.
INSTANTIATE_TEST_SUITE_P(Locales, NewUserSignUpTest, testing::Values(LocaleCase{"en_US"}, LocaleCase{"en_GB"}),
                         [](const auto& test) { return std::string(test.param.locale); });

TEST_F(NewUserViewControllerTest, ATakenUserNameGivesTheStoresMessageAndKeepsTheForm)
{
    createAccount("ana", "other", "other@example.org");
    auto& form = openForm();
    fillForm(form, "ana");
    std::string birthday = form.birthdayTextField->text();
    tapSignUp(form);
    auto* alert = waitForAlert("SignUp Error");
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->message().has_value());
    EXPECT_FALSE(alert->message()->empty());
    // Rules out the general fallback text, so the message shown has to be a more specific one.
    EXPECT_NE(alert->message(), "Error! Try again, please");
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents());
    EXPECT_EQ(form.newNameTextField->text(), "Ana");
    EXPECT_EQ(form.newUserTextField->text(), "ana");
    EXPECT_EQ(form.newPasswordTextField->text(), "secret");
    EXPECT_EQ(form.birthdayTextField->text(), birthday);
    EXPECT_EQ(form.newImageView->image(), picture);
    EXPECT_TRUE(form.isOnScreen());
    EXPECT_EQ(recordStore->currentUser(), nullptr);
    ASSERT_TRUE(user.chooseAlertAction("OK"));
    settle();
    EXPECT_EQ(user.visibleScreen(), &form);
}

TEST_F(NewUserViewControllerTest, APanoramaWiderThanAJpegHoldsIsKeptAt2048PixelsAndSignsUp)
{
    // Wider than the 65,500 pixels a JPEG can hold: sent as it was picked, it could not be.
    auto panorama = std::make_shared<kit::Image>(70000, 2, std::vector<std::uint8_t>(70000 * 2 * 4, 128));
    // Replaces the library from the constructor before the form asks for a photo.
    kit::Application::shared().setPhotoLibrary(std::make_shared<kit::PhotoLibrary>(std::vector<kit::ImagePtr>{panorama}));
    auto& form = openForm();
    // Everything but the photo is filled here, because `pickPhoto` always crops and this picture
    // is to be taken without one.
    fillForm(form, "ana", 6u);
    ASSERT_TRUE(user.tap(*form.view().viewWithIdentifier("newUploadPhotoButton")));
    ASSERT_TRUE(user.chooseAlertAction("Select image", "Library"));
    settle();
    ASSERT_TRUE(user.pickPhoto(0, std::nullopt));
    settle();
    ASSERT_NE(form.newImageView->image(), panorama) << "the full-size picture is not kept";
    EXPECT_EQ(form.newImageView->image()->width(), 2048);
    tapSignUp(form);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return recordStore->currentUser() != nullptr; }, 20s));
    auto bytes = download(storedAccount(recordStore->currentUser()->objectId())->file("image"));
    ASSERT_TRUE(bytes.has_value());
    auto stored = kit::Image::decode(*bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)->width(), 2048);
    // Scaled in proportion, the height would be 2 * 2048 / 70000, about 0.06, which rounds to
    // nothing; it has to be held at one pixel for the picture to exist.
    EXPECT_EQ((*stored)->height(), 1);
}

TEST_F(NewUserViewControllerTest, CancelReturnsToTheLoginScreenWhichStays)
{
    auto& form = openForm();
    fillForm(form, "ana");
    ASSERT_TRUE(user.tapBarButton(*form.navigationItem().leftBarButtonItem()));
    // The exact list also shows that the login screen did not move on to the main screen, as it
    // does after a sign-up.
    EXPECT_EQ(log.transitions, (std::vector<std::string>{"fromLoginToNewUser", "fromNewUserToLogin"}));
    EXPECT_EQ(user.visibleScreen(), loginScreen);
    EXPECT_EQ(user.presentedAlert(), nullptr);
    EXPECT_EQ(log.ignoreStarts, 0);
    EXPECT_EQ(recordStore->currentUser(), nullptr);
    // Nothing was sent: the name is still free.
    auto& again = openForm();
    fillForm(again, "ana");
    tapSignUp(again);
    // The log still holds the earlier transitions, but this one was not among them, so finding it
    // proves that the second sign-up went through.
    ASSERT_TRUE(waitForTransition("fromLoginToMain"));
}

}
