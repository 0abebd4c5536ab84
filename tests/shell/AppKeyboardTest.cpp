// The login and sign-up screens with the keyboard alone, on the canvas, against a real
// zelvio-store: Tab and Shift+Tab walk the sign-up fields in reading order; Enter in the
// reset dialog sends the reset and Escape cancels it, sending nothing; the birthday field
// stays in sight while its date picker is open, and the picker turns by keys and drags.

#include "ShellTestSupport.h"
#include "shell/support/ScreenPixels.h"

#include "accounts/LoginViewController.h"
#include "accounts/NewUserViewController.h"
#include "app/assembly/EventNavigation.h"
#include "app/assembly/Navigation.h"
#include "events/create/LocationViewController.h"
#include "events/create/NewEventViewController.h"
#include "events/discover/MainViewController.h"
#include "support/Polling.h"
#include "support/StoreServer.h"
#include "support/TestPaths.h"

#include "kit/AlertController.h"
#include "kit/DatePicker.h"
#include "kit/Image.h"
#include "kit/PhotoLibrary.h"
#include "kit/SearchBar.h"
#include "kit/Switch.h"
#include "kit/TableView.h"
#include "kit/TextView.h"
#include "kit/NavigationController.h"
#include "kit/TextField.h"
#include "kit/UserDriver.h"
#include "kit/Window.h"

#include "store/client/RecordStore.h"
#include "store/client/UserAccount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

using namespace std::chrono_literals;

namespace {

using shelltest::onScreen;

// Drives the app's screens through a canvas by simulated keys, clicks and drags, and checks the
// outcome in the view tree, the record store and the server's outbox. Each test gets a fresh
// fixture: a store server, a data folder, a client store, the initial screen in the shared
// application window, and a scene and canvas over that window. Keyboard position is read in two
// ways, as the first responder for controls that take input and as the canvas's focus ring for the
// others. Answers from the store arrive on the main run loop, so a test has to run that loop until
// a condition holds before it looks at a result.
class AppKeyboardTest : public shelltest::WithQt, public ::testing::Test {
protected:
    // The application object is shared by the whole process, so it is reset before anything is
    // installed in it. The store is configured before the initial screen is built on it. The
    // canvas size matters to later checks, which compare ring and pixel positions with fixed
    // numbers for a screen 375 wide.
    AppKeyboardTest()
    {
        kit::Application::shared().reset();
        recordStore->configureStore(configuration(dataFolder.path()));
        first = makeInitialScreen(*recordStore);
        window.setRootViewController(first);
        window.makeKeyAndVisible();
        canvas.resize(375, 667);
    }
    // The body of a destructor runs before the members are destroyed, so the shared application is
    // reset while the store, server, scene and canvas still exist.
    ~AppKeyboardTest() override { kit::Application::shared().reset(); }

    // Only the data folder differs between callers. Two clients configured with different folders
    // therefore talk to the same server and application while keeping separate local data.
    store::StoreConfiguration configuration(const std::filesystem::path& folder) const
    {
        store::StoreConfiguration settings;
        settings.applicationIdentifier = testsupport::StoreServer::applicationId;
        settings.clientKey = testsupport::StoreServer::clientKey;
        settings.serverUrl = server.baseUrl() + "/";
        settings.dataFolder = folder;
        settings.timeout = 20s;
        return settings;
    }

    // The cast is unchecked, so this may be called only while the login screen is on top of the
    // first navigation controller.
    LoginViewController& login() { return static_cast<LoginViewController&>(*first->topViewController()); }

    // An account made through a client of its own, as another device makes it.
    void signUpElsewhere(const std::string& username)
    {
        // Declared before the client, so that it is destroyed after it and the folder outlives the
        // store that uses it.
        testsupport::TemporaryFolder folder;
        store::RecordStore other;
        other.configureStore(configuration(folder.path()));
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername(username);
        account->setPassword("secret");
        account->setEmail(username + "@example.org");
        std::optional<base::Result<void>> done;
        other.signUp(account, [&](base::Result<void> answer) { done = std::move(answer); });
        // The callback fills the optional while the main loop runs, so two things are checked in
        // turn: that an answer came within 20 seconds, then that it was a success. ASSERT leaves
        // only this helper; the calling test continues, though marked as failed.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        ASSERT_TRUE(*done) << done->error().message;
    }

    // Logs in straight through the fixture's store, without the login screen. The password is the
    // one signUpElsewhere sets, so the account must have been made first. The default access is
    // set only after the login has succeeded, because it also grants rights to the current user.
    void logInHere(const std::string& username)
    {
        std::optional<base::Result<store::UserAccountPtr>> done;
        recordStore->logIn(username, "secret", [&](auto answer) { done = std::move(answer); });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        ASSERT_TRUE(*done);
        store::AccessRights defaults;
        defaults.publicRead = true;
        recordStore->setDefaultAccess(defaults, store::GrantCurrentUser::yes);
    }

    void clickOn(const kit::View& view) { shelltest::click(canvas, view); }

    NewUserViewController& openSignUp()
    {
        canvas.renderImage();
        clickOn(*login().view().viewWithIdentifier("newUserButton"));
        NewUserViewController* form = nullptr;
        // The cast gives null until the sign-up form is the visible screen, and the wait also
        // needs its view and birthday field, which the tests use at once. EXPECT stands here
        // because ASSERT can be used only in functions that return void.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] {
            form = dynamic_cast<NewUserViewController*>(user.visibleScreen());
            return form && form->isViewLoaded() && form->birthdayTextField;
        }, 5s));
        return *form;
    }

    // Gives null when no alert with this title turns up within 20 seconds. The title is compared
    // again at the end because the last poll may have seen a different alert. A caller gets the
    // alert by pointer and does not own it.
    kit::AlertController* waitForAlert(const std::string& title)
    {
        kit::AlertController* shown = nullptr;
        kit::RunLoop::main().runUntil([&] {
            shown = user.presentedAlert();
            return shown && shown->alertTitle() == title && shown->isViewLoaded();
        }, 20s);
        return shown && shown->alertTitle() == title ? shown : nullptr;
    }

    std::vector<std::filesystem::path> mails() const
    {
        std::vector<std::filesystem::path> found;
        std::filesystem::path outbox = server.dataFolder() / "data" / "outbox";
        // Iterating over a folder that does not exist would throw, so a server without an outbox
        // simply gives an empty list. The order of directory entries is unspecified; callers rely
        // only on how many there are.
        if (std::filesystem::exists(outbox))
            for (const auto& entry : std::filesystem::directory_iterator(outbox))
                if (entry.path().extension() == ".eml")
                    found.push_back(entry.path());
        return found;
    }

    // The order of these members is part of the design. They are built from top to bottom and
    // destroyed in reverse, so the server and data folder outlive the store, the store outlives
    // this reference to the screens built on it, and the scene exists before the canvas that draws
    // it.
    testsupport::StoreServer server;
    testsupport::TemporaryFolder dataFolder;
    std::unique_ptr<store::RecordStore> recordStore = std::make_unique<store::RecordStore>();
    // Bound before the constructor body resets the application and used after it, so the fixture
    // relies on the same window object surviving a reset.
    kit::Window& window = kit::Application::shared().window();
    std::shared_ptr<kit::NavigationController> first;
    kit::UserDriver user;
    shell::Scene scene{window, &kit::Application::shared().statusBarView()};
    shell::Canvas canvas{scene};
};

TEST_F(AppKeyboardTest, TabAndShiftTabWalkTheSignUpScreenInReadingOrder)
{
    NewUserViewController& form = openSignUp();
    // True only if the ring is drawn, the view exists, the two overlap and no view is first
    // responder. Overlap is enough, so the ring need not match the button's frame exactly.
    auto ringIsAt = [&](const std::string& identifier) {
        auto ring = canvas.input().ringFrame();
        kit::View* view = form.view().viewWithIdentifier(identifier);
        return ring && view && ring->intersects(onScreen(*view)) && kit::View::firstResponder() == nullptr;
    };
    shelltest::key(canvas, Qt::Key_Tab);
    auto ring = canvas.input().ringFrame();
    ASSERT_TRUE(ring.has_value());
    EXPECT_LT(ring->bottom(), 70) << "first the bar's Cancel button";
    shelltest::key(canvas, Qt::Key_Tab);
    EXPECT_TRUE(ringIsAt("newUploadPhotoButton"));
    std::vector<kit::View*> fields{form.newNameTextField, form.newSurnameTextField, form.newUserTextField,
                                   form.newPasswordTextField, form.newEmailTextField, form.birthdayTextField};
    // The expected order comes from where the fields are on screen, not from the order in the list
    // above. Tops that differ by at most 4 count as one row, where the left edge decides: tops of
    // 200 and 203 are compared by left, 200 and 250 by top.
    std::sort(fields.begin(), fields.end(), [](kit::View* a, kit::View* b) {
        QRectF ra = onScreen(*a), rb = onScreen(*b);
        return std::abs(ra.top() - rb.top()) > 4 ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    for (kit::View* expected : fields) {
        shelltest::key(canvas, Qt::Key_Tab);
        EXPECT_EQ(kit::View::firstResponder(), expected) << dynamic_cast<kit::TextField*>(expected)->placeholder().value_or("?");
        EXPECT_FALSE(canvas.input().ringFrame()) << "a field takes the keyboard itself, without a ring";
    }
    shelltest::key(canvas, Qt::Key_Tab);
    EXPECT_FALSE(fields.back()->isFirstResponder()) << "the birthday picker closes as the keyboard moves on";
    EXPECT_TRUE(ringIsAt("signUpButton")) << "then \"Sign up\"";
    shelltest::key(canvas, Qt::Key_Tab);
    EXPECT_LT(canvas.input().ringFrame()->bottom(), 70) << "round to the bar's Cancel button";

    // The ring is on Cancel after the full round, so the first Shift+Tab goes back to "Sign up"
    // and the second to the last field.
    shelltest::chord(canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    shelltest::chord(canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(kit::View::firstResponder(), fields.back()) << "Shift+Tab goes back";
    shelltest::chord(canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    // With six fields this is index 4, the one before the birthday field. Typing next shows that
    // going backwards gives a field real input, not just first responder status.
    EXPECT_EQ(kit::View::firstResponder(), fields[fields.size() - 2]);
    shelltest::typeText(canvas, "typed");
    EXPECT_EQ(dynamic_cast<kit::TextField*>(fields[fields.size() - 2])->text(), "typed");

    // Space presses the ringed button: "Choose photo" offers the photo sheet.
    shelltest::key(canvas, Qt::Key_Tab);
    // The Tab above moved on to the last field. From there Shift+Tab passes back over the other
    // five fields, and the sixth press reaches the photo button.
    while (!ringIsAt("newUploadPhotoButton"))
        shelltest::chord(canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    shelltest::key(canvas, Qt::Key_Space, " ");
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() != nullptr; }, 5s));
    shelltest::key(canvas, Qt::Key_Escape);
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() == nullptr; }, 5s));
}

TEST_F(AppKeyboardTest, APersonLogsInWithTheKeyboardAlone)
{
    {
        // The inner block ends the second client and its folder before the screen is used. What
        // remains is the account on the server, so the login below has to fetch it from there.
        testsupport::TemporaryFolder folder;
        store::RecordStore other;
        other.configureStore(configuration(folder.path()));
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername("ana");
        account->setPassword("secret");
        account->setEmail("ana@example.org");
        std::optional<base::Result<void>> done;
        other.signUp(account, [&](base::Result<void> answer) { done = std::move(answer); });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        ASSERT_TRUE(*done) << done->error().message;
    }
    canvas.renderImage();
    shelltest::key(canvas, Qt::Key_Tab);
    EXPECT_EQ(kit::View::firstResponder(), login().userTextField);
    shelltest::typeText(canvas, "ana");
    shelltest::key(canvas, Qt::Key_Tab);
    EXPECT_EQ(kit::View::firstResponder(), login().passwordTextField);
    shelltest::typeText(canvas, "secret");
    // This third Tab leaves the password field for the button after it, so the Return that follows
    // is a press of the ringed button and not a Return inside a text field.
    shelltest::key(canvas, Qt::Key_Tab);
    shelltest::key(canvas, Qt::Key_Return, "\r");
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return recordStore->currentUser() != nullptr; }, 20s))
        << "Enter on the ringed \"Log in\" logged in";
}

TEST_F(AppKeyboardTest, EnterInThePasswordLogsInEscapeClosesAnAlertWithOnlyOKAndEscapeEndsAWait)
{
    signUpElsewhere("ana");
    canvas.renderImage();
    // Enter with the fields empty: the alert says so, and its one action, "OK", is Escape's.
    shelltest::key(canvas, Qt::Key_Tab);
    shelltest::key(canvas, Qt::Key_Tab);
    ASSERT_EQ(kit::View::firstResponder(), login().passwordTextField);
    shelltest::key(canvas, Qt::Key_Return, "\r");
    // Nothing has been typed yet, so this alert comes from submitting two empty fields.
    ASSERT_NE(waitForAlert("Authentication failed"), nullptr);
    shelltest::key(canvas, Qt::Key_Escape);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() == nullptr; }, 5s)) << "Escape closed it";

    // A store that does not answer: Enter in the password starts the wait, Escape ends it.
    server.pause();
    clickOn(*login().userTextField);
    shelltest::typeText(canvas, "ana");
    shelltest::key(canvas, Qt::Key_Tab);
    shelltest::typeText(canvas, "secret");
    shelltest::key(canvas, Qt::Key_Return, "\r");
    // Checked without running the loop, so the wait must have begun during the handling of Enter
    // itself. Escape has to get through even though the application ignores interaction events at
    // this point.
    ASSERT_TRUE(kit::Application::shared().isIgnoringInteractionEvents()) << "Enter in the last field logged in";
    shelltest::key(canvas, Qt::Key_Escape);
    EXPECT_FALSE(kit::Application::shared().isIgnoringInteractionEvents()) << "Escape ended the wait";
    // Ending the wait must keep both texts and stay on the login screen. The second attempt
    // depends on it, since it types nothing again.
    EXPECT_EQ(login().userTextField->text(), "ana");
    EXPECT_EQ(login().passwordTextField->text(), "secret");
    EXPECT_EQ(user.visibleScreen(), &login());

    server.resume();
    recordStore->logOut([](base::Result<void>) {});
    // The fields still hold "ana" and "secret", so putting the keyboard back in the password and
    // pressing Enter is a complete login.
    clickOn(*login().passwordTextField);
    shelltest::key(canvas, Qt::Key_Return, "\r");
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return recordStore->currentUser() != nullptr; }, 20s))
        << "Enter in the password logged in once the store answered";
}

// The new-event form and its place search with the keyboard alone: Tab reaches every
// control without leaving the form, the place field opens the search only on Enter, the
// search takes typing at once, Down and Enter choose a place, and Enter on "Create" saves.
TEST_F(AppKeyboardTest, APersonCreatesAnEventWithThePlaceSearchByKeyboardAlone)
{
    signUpElsewhere("ana");
    logInHere("ana");
    // The library holds a single plain picture of 64 by 48, so index 0 is the only photo that can
    // be picked later.
    kit::Application::shared().setPhotoLibrary(
        std::make_shared<kit::PhotoLibrary>(std::vector{kit::Image::solid(64, 48, kit::Color::rgb(0.9, 0.1, 0.1))}));
    auto navigation = std::make_shared<kit::NavigationController>(makeMainScreen(*recordStore));
    window.setRootViewController(navigation);
    // Pushed without animation, because the next line expects the form to be the visible screen
    // already, with no run of the loop between.
    navigation->pushViewController(makeNewEventScreen(*recordStore), kit::Animated::no);
    auto* form = dynamic_cast<NewEventViewController*>(user.visibleScreen());
    ASSERT_NE(form, nullptr);
    canvas.renderImage();

    // Tab goes round every control of the form and stays on it; the place field is ringed.
    std::set<std::string> reached;
    // Sixteen presses are meant to cover more than one round of the form. Controls met twice do no
    // harm, since the identifiers go into a set.
    for (int stop = 0; stop < 16; ++stop) {
        shelltest::key(canvas, Qt::Key_Tab);
        ASSERT_EQ(user.visibleScreen(), form) << "Tab never leaves the form";
        if (auto* editing = kit::View::firstResponder())
            reached.insert(editing->accessibilityIdentifier());
        // These three are recognised by the ring, as they do not become first responder when Tab
        // reaches them. The casts give the braced list a single element type, which the loop needs
        // to deduce it.
        for (kit::View* view : {form->view().viewWithIdentifier("uploadButton"), static_cast<kit::View*>(form->eventSwitch),
                                static_cast<kit::View*>(form->locationTextField)})
            if (auto ring = canvas.input().ringFrame(); ring && ring->intersects(onScreen(*view)) && !kit::View::firstResponder())
                reached.insert(view->accessibilityIdentifier());
    }
    for (const char* control : {"uploadButton", "titleTextField", "descriptionTextView", "categoryTextView", "datePicker",
                                "locationTextField", "eventSwitch"})
        EXPECT_TRUE(reached.contains(control)) << control;

    // Looks before each press, so a target that already has the keyboard costs no Tab. Sixteen
    // looks with a Tab between them find a target up to fifteen stops away; beyond that it gives
    // false. Either first responder or the ring counts as arrival.
    auto tabTo = [&](kit::View& target) {
        for (int stop = 0; stop < 16; ++stop) {
            auto ring = canvas.input().ringFrame();
            if (kit::View::firstResponder() == &target || (ring && !kit::View::firstResponder() && ring->intersects(onScreen(target))))
                return true;
            shelltest::key(canvas, Qt::Key_Tab);
        }
        return false;
    };
    // The photo: Space on "Choose photo", Enter on the sheet's "Library"; the file dialog
    // that follows is the desktop's own, so the picture is chosen through the driver.
    ASSERT_TRUE(tabTo(*form->view().viewWithIdentifier("uploadButton")));
    shelltest::key(canvas, Qt::Key_Space, " ");
    ASSERT_NE(waitForAlert("Select image"), nullptr);
    // Tabs at most four times, until a ring is drawn while the sheet is up. The action itself is
    // then chosen by name through the driver, whichever button is ringed.
    for (int stop = 0; stop < 4 && !(canvas.input().ringFrame() && user.presentedAlert()); ++stop)
        shelltest::key(canvas, Qt::Key_Tab);
    ASSERT_TRUE(user.chooseAlertAction("Library"));
    // Work queued by the chosen action runs here, before the driver picks a photo. The second call
    // does the same for the picked photo before the form is used again.
    kit::RunLoop::main().runPending();
    ASSERT_TRUE(user.pickPhoto(0));
    kit::RunLoop::main().runPending();

    ASSERT_TRUE(tabTo(*form->titleTextField));
    shelltest::typeText(canvas, "Keyboard fair");
    ASSERT_TRUE(tabTo(*form->descriptionTextView));
    shelltest::typeText(canvas, "Without a mouse");
    ASSERT_TRUE(tabTo(*form->categoryTextView));
    shelltest::key(canvas, Qt::Key_Down);
    EXPECT_FALSE(form->categoryTextView->text().empty()) << "the picker's keys chose a category";
    ASSERT_TRUE(tabTo(*form->datePicker));
    shelltest::key(canvas, Qt::Key_Down);
    EXPECT_FALSE(form->datePicker->text().empty());
    ASSERT_TRUE(tabTo(*form->locationTextField));
    EXPECT_EQ(user.visibleScreen(), form) << "ringed, the place field waits for Enter";
    shelltest::key(canvas, Qt::Key_Return, "\r");
    ASSERT_NE(dynamic_cast<LocationViewController*>(user.visibleScreen()), nullptr);
    shelltest::key(canvas, Qt::Key_Escape);
    // The pointers are compared, so Escape must return to the same form object and not to a new
    // one.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.visibleScreen() == form; }, 5s)) << "Escape goes back";
    ASSERT_TRUE(tabTo(*form->locationTextField));
    shelltest::key(canvas, Qt::Key_Space, " ");
    auto* search = dynamic_cast<LocationViewController*>(user.visibleScreen());
    ASSERT_NE(search, nullptr) << "Space opens the search too";
    EXPECT_EQ(kit::View::firstResponder(), search->searchBar) << "the search bar takes the keyboard at once";
    shelltest::typeText(canvas, "giron");
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !search->searchResults.empty(); }, 10s));
    // The first Down moves from the search bar into the results and selects row 0, whose title is
    // also the first of the results. Enter then acts on that selection.
    shelltest::key(canvas, Qt::Key_Down);
    ASSERT_EQ(search->searchResultsTableView->indexPathForSelectedRow(), kit::IndexPath(0, 0));
    std::string chosen = search->searchResults.front().title;
    shelltest::key(canvas, Qt::Key_Return, "\r");
    // The form is looked up again after the search instead of reusing the earlier pointer, and the
    // steps below use only this one. Waiting for text in the place field makes sure the chosen
    // place has arrived as well as the screen.
    NewEventViewController* filled = nullptr;
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] {
        filled = dynamic_cast<NewEventViewController*>(user.visibleScreen());
        return filled && filled->isViewLoaded() && !filled->locationTextField->text().empty();
    }, 10s));
    EXPECT_EQ(filled->titleTextField->text(), "Keyboard fair") << "the form came back with its values";
    canvas.renderImage();

    ASSERT_TRUE(tabTo(*filled->eventSwitch));
    shelltest::key(canvas, Qt::Key_Space, " ");
    EXPECT_TRUE(filled->eventSwitch->isOn());
    // "Create" is the bar's: round to it and press Enter.
    for (int stop = 0; stop < 16; ++stop) {
        auto ring = canvas.input().ringFrame();
        // A ring with its top above 64 lies in the bar, and a left edge beyond 187, about half of
        // the 375 wide canvas, rules out a button on the bar's left side.
        if (ring && ring->top() < 64 && ring->left() > 187)
            break;
        shelltest::key(canvas, Qt::Key_Tab);
    }
    shelltest::key(canvas, Qt::Key_Return, "\r");
    // Each call sends a new query and runs the loop for its answer. The checks go in order: an
    // answer came, it was a success, and it holds a record, so the value is read only from a
    // success. Polling repeats the query because the save may not have reached the server yet.
    auto saved = [&] {
        std::optional<base::Result<std::vector<store::RecordPtr>>> found;
        recordStore->findRecords(store::RecordQuery("Event").equals("title", std::string("Keyboard fair")),
                                 [&](auto answer) { found = std::move(answer); });
        kit::RunLoop::main().runUntil([&] { return found.has_value(); }, 20s);
        return found && *found && !found->value().empty();
    };
    EXPECT_TRUE(testsupport::pollUntil(saved, 30s)) << "Enter on \"Create\" saved the event";
}

TEST_F(AppKeyboardTest, EnterInTheResetDialogSendsTheResetAndEscapeCancelsItSendingNothing)
{
    {
        testsupport::TemporaryFolder folder;
        store::RecordStore other;
        other.configureStore(configuration(folder.path()));
        auto account = std::make_shared<store::UserAccount>();
        account->setUsername("bea");
        account->setPassword("secret");
        account->setEmail("bea@example.org");
        std::optional<base::Result<void>> done;
        other.signUp(account, [&](base::Result<void> answer) { done = std::move(answer); });
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done.has_value(); }, 20s));
        ASSERT_TRUE(*done) << done->error().message;
    }
    canvas.renderImage();
    clickOn(*login().view().viewWithIdentifier("recoveryPasswordButton"));
    ASSERT_NE(waitForAlert("Reset password"), nullptr);
    // Nothing is clicked first, so this also shows that the dialog's field takes the keyboard as
    // soon as it opens. The address differs from the account's, to keep the cancelled request
    // apart from the one sent.
    shelltest::typeText(canvas, "cancelled@example.org");
    shelltest::key(canvas, Qt::Key_Escape);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() == nullptr; }, 5s));

    clickOn(*login().view().viewWithIdentifier("recoveryPasswordButton"));
    ASSERT_NE(waitForAlert("Reset password"), nullptr);
    shelltest::typeText(canvas, "bea@example.org");
    shelltest::key(canvas, Qt::Key_Return, "\r");
    kit::AlertController* answer = nullptr;
    // The reset dialog is an alert too and may still be up for a while. The answer is told apart
    // from it by having no text fields.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] {
        answer = user.presentedAlert();
        return answer && answer->textFields().empty();
    }, 20s));
    EXPECT_EQ(answer->message(), "Check bea@example.org email inbox and follow the provided instructions");
    ASSERT_TRUE(testsupport::pollUntil([&] { return !mails().empty(); }, 20s)) << "the mail of the reset sent with Enter";
    // The cancelled dialog came first, so a mail from it would make the count two.
    ASSERT_EQ(mails().size(), 1u) << "only the reset sent with Enter left a mail";

    shelltest::key(canvas, Qt::Key_Return, "\r");
    EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return user.presentedAlert() == nullptr; }, 5s))
        << "Enter also closes the answer, whose only action is its default";
}

TEST_F(AppKeyboardTest, TheBirthdayFieldStaysInSightWhileItsPickerIsOpenAndThePickerTurnsByKeysAndDrags)
{
    NewUserViewController& form = openSignUp();
    kit::TextField& birthday = *form.birthdayTextField;
    clickOn(birthday);
    ASSERT_TRUE(birthday.isEditing());
    auto area = scene.inputArea();
    ASSERT_TRUE(area.has_value());
    // The covered part of the screen starts at the toolbar when there is one, since it sits above
    // the picker, and otherwise at the picker itself.
    double coveredFrom = area->accessory ? area->accessoryOrigin.y : area->inputOrigin.y;
    // The field's own position does not include the lift, so it is subtracted here. For instance,
    // a bottom edge at 500 with a lift of 120 is drawn at 380, and that is the value to compare
    // with the covered part.
    QRectF shown = onScreen(birthday).translated(0, -scene.inputLift());
    EXPECT_LE(shown.bottom(), coveredFrom) << "the field is lifted above the picker and its toolbar";
    EXPECT_GE(shown.top(), 0);

    // The picker's wheels: Right twice reaches the year; Page Up turns it ten years back.
    auto* picker = dynamic_cast<kit::DatePicker*>(area->inputView);
    ASSERT_NE(picker, nullptr);
    shelltest::key(canvas, Qt::Key_Right);
    shelltest::key(canvas, Qt::Key_Right);
    shelltest::key(canvas, Qt::Key_PageUp);
    std::string tenYearsBack = birthday.text();
    EXPECT_FALSE(tenYearsBack.empty()) << "the field shows the date the keys chose";
    shelltest::key(canvas, Qt::Key_Down);
    EXPECT_NE(birthday.text(), tenYearsBack);
    std::string before = birthday.text();
    // A drag down on the year wheel, three rows high, turns it three years back.
    QPointF year(area->inputOrigin.x + picker->frame().width() * 5 / 6, area->inputOrigin.y + picker->frame().height() / 2);
    // The x position, five sixths of the width, is the middle of the last of three equal columns.
    // The drag starts 60 above the wheel's centre and moves 3 * 36 + 4 = 112 down, ending 52 below
    // it. Only a change of the text is checked, not the exact year.
    shelltest::drag(canvas, {year.x(), year.y() - 60}, {year.x(), year.y() - 60 + 3 * 36 + 4}, 6);
    EXPECT_NE(birthday.text(), before);

    // What is drawn shows the lifted field above the picker.
    QImage image = canvas.renderImage();
    // Counts dark pixels, those with a grey value below 80 out of 255, inside the lifted frame.
    // The margins of 2 and 4 keep the field's edges out of the count, so that a border alone
    // cannot pass for text.
    int ink = 0;
    for (int y = int(shown.top()) + 2; y < int(shown.bottom()) - 2; ++y)
        for (int x = int(shown.left()) + 4; x < int(shown.right()) - 4; ++x)
            ink += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the chosen date is readable in the lifted field";

    shelltest::key(canvas, Qt::Key_Escape);
    EXPECT_FALSE(birthday.isEditing()) << "Escape ends the editing";
    // Read straight after the key, without running the loop, so the lift must already be gone when
    // the editing ends.
    EXPECT_EQ(scene.inputLift(), 0) << "and the screen drops back";
}

}
